// SPDX-License-Identifier: GPL-3.0-or-later
// Names for the roads of a plan, by their role: main streets, embankments and
// highways by fixed lists, grid streets and lanes from the pools of names.

#include "layout.h"
#include "names.h"

#include <algorithm>
#include <map>
#include <set>

namespace citygen {

namespace {

// Gives every road except the squares its name, without repeating one that has been reserved. A
// single set of full names, type word included, stands behind all the choices, so the order of
// calls decides who gets a contested name. Names of squares are reserved first, then the fixed
// lists are handed out by role, and grid streets, village streets and lanes draw on the shuffled
// pools last. Squares must therefore be named before nameRoads() runs. All random decisions come
// from one generator, so the same plan and seed give the same names.
class Namer {
  public:
    explicit Namer(std::uint64_t seed) : rng_(seed + 99) {
        for (const Adjective& a : adjectives()) {
            feminine_.push_back(a.feminine);
            // An adjective without a masculine form is left out of the lane pool.
            if (a.masculine) masculine_.push_back(a.masculine);
        }
        shuffle(feminine_);
        shuffle(masculine_);
        genitive_.assign(genitiveNames().begin(), genitiveNames().end());
        shuffle(genitive_);
        // Names a resident expects to find, whatever the shuffle gave.
        front(feminine_, {"Ёлочная", "Театральная", "Садовая", "Школьная", "Берёзовая", "Озёрная"});
        // Moved to the head after the shuffle, so these are the first genitive names drawn. A name
        // missing from the pool is ignored.
        front(genitive_, {"8 Марта", "Сомова", "1 Мая"});
    }

    // Reserves a full name; false when it is taken.
    bool take(const std::string& name) { return used_.insert(name).second; }

    std::string street() {
        // About one street in five is named in the genitive; once the names
        // run out, numbered ones follow ("2-я Полевая улица").
        for (int tries = 0;; ++tries) {
            // The chance is drawn even when the genitive names are used up; from then on the
            // feminine pool serves every call.
            const bool gen = rng_.chance(0.2) && g_ < genitive_.size();
            std::string base = gen ? genitive_[g_++] : feminine_.at(f_++ % feminine_.size());
            // f_ already counts this draw. With a pool of 100, draw 101 wraps to the first
            // adjective and gets 2 + 1 - 1 = 2, hence "2-я".
            if (f_ > feminine_.size() && !gen)
                base = ordinal(2 + int(f_ / feminine_.size()) - 1, Gender::Feminine) + " " + base;
            const std::string name = base + " улица";
            if (take(name)) return name;
            // A bound that keeps the loop from running without end.
            if (tries > 100000) return "Безымянная улица " + std::to_string(used_.size());
        }
    }

    std::string masculine(const char* type) {
        // Tries each adjective at most once. If all are taken with this type word, the lane gets a
        // street name ending in "улица" instead.
        for (std::size_t tries = 0; tries < masculine_.size(); ++tries) {
            // m_ carries on from the previous call, so lanes named one after another get different
            // adjectives.
            const std::string name = std::string(masculine_[m_++ % masculine_.size()]) + " " + type;
            if (take(name)) return name;
        }
        return street();
    }

    // Numbered lanes sharing one name: "1-й Садовый переулок", "2-й ...".
    std::vector<std::string> series(int n) {
        for (int tries = 0; tries < 1000; ++tries) {
            const std::string base = masculine_[m_++ % masculine_.size()];
            std::vector<std::string> names;
            // The whole series has to be free before any of it is reserved, so a rejected
            // adjective leaves no numbered names behind in used_.
            bool free = !masculineBases_.count(base) && !seriesBases_.count(base);
            for (int k = 1; k <= n; ++k) {
                names.push_back(ordinal(k, Gender::Masculine) + " " + base + " переулок");
                free = free && !used_.count(names.back());
            }
            if (free) {
                for (const auto& s : names)
                    take(s);
                seriesBases_.insert(base);
                return names;
            }
        }
        // Without a free adjective the roads get n separate street names, so the caller still
        // receives n names.
        std::vector<std::string> names;
        for (int k = 0; k < n; ++k)
            names.push_back(street());
        return names;
    }

    // Lends the generator to nameRoads(), so that its choices and the names come from one stream.
    Rng& rng() { return rng_; }

  private:
    template <class T> void shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[rng_.below(int(i))]);
    }
    // Swaps the names to the head in the order listed. Asking for C, A in A B C D gives C B A D
    // and then C A B D.
    template <class T> void front(std::vector<T>& v, std::initializer_list<const char*> names) {
        int at = 0;
        for (const char* n : names) {
            auto it = std::find_if(v.begin(), v.end(),
                                   [&](const auto& x) { return std::string(x) == n; });
            if (it != v.end()) std::iter_swap(v.begin() + at++, it);
        }
    }

    Rng rng_;
    std::vector<std::string> feminine_, masculine_;
    std::vector<std::string> genitive_;
    // Draws made so far from each pool. f_ and m_ run past the pool's size and are wrapped when
    // used, while g_ stops at the end.
    std::size_t f_ = 0, m_ = 0, g_ = 0;
    std::set<std::string> used_;
    std::set<std::string> masculineBases_, seriesBases_; // "Садовый" of lanes, of numbered lanes
};

} // namespace

void nameRoads(Plan& plan, std::uint64_t seed) {
    Namer namer(seed);
    // The pointers lead into plan.roads, which must not grow or shrink while they are in use.
    const auto byRole = [&](Role role) {
        std::vector<Road*> out;
        for (Road& r : plan.roads)
            if (r.role == role) out.push_back(&r);
        return out;
    };
    const auto fixed = [&](std::vector<Road*> roads, std::vector<std::string> names,
                           const char* type) {
        for (std::size_t i = 0; i < roads.size(); ++i) {
            // Roads beyond the end of the list, and those whose name is taken, get one from the
            // pools. "Окружная улица" stands in two lists: if an arterial has it, the ring road
            // gets another name.
            std::string name = i < names.size() ? names[i] + " " + type : std::string();
            if (name.empty() || !namer.take(name)) name = namer.street();
            roads[i]->name = name;
        }
    };
    // Squares arrive with names; reserving them keeps later roads from repeating one.
    for (Road* r : byRole(Role::Square))
        namer.take(r->name);
    fixed(byRole(Role::Avenue), {"Мира", "Октябрьский", "Крумский"}, "проспект");
    auto arterials = byRole(Role::Arterial);
    // The first two arterials become boulevards and the rest streets; the minimum covers plans
    // with fewer than two.
    fixed({arterials.begin(), arterials.begin() + std::min<std::size_t>(2, arterials.size())},
          {"Липовый", "Тополиный"}, "бульвар");
    fixed({arterials.begin() + std::min<std::size_t>(2, arterials.size()), arterials.end()},
          {"Советская", "Мира", "Соборная", "Красноармейская", "Первомайская", "Московская",
           "Ленинградская", "Комсомольская", "Пролетарская", "Гражданская", "Набережная",
           "Луначарская", "Интернациональная", "Загородная", "Окружная", "Трактовая"},
          "улица");
    fixed(byRole(Role::Embankment),
          {"Речная", "Крумская", "Верхняя", "Пристанская", "Береговая", "Паромная", "Нижняя",
           "Заречная", "Приречная", "Рыбацкая", "Песчаная", "Луговая", "Ивовая", "Лодочная"},
          "набережная");
    fixed(byRole(Role::Bridge), {"Мостовая", "Перевозная", "Паромная"}, "улица");
    fixed(byRole(Role::Highway),
          {"Гореловское", "Северное", "Старобельское", "Зареченское", "Луговское", "Белогорское"},
          "шоссе");
    fixed(byRole(Role::Railside), {"Вокзальная", "Железнодорожная", "Деповская", "Станционная"},
          "улица");
    fixed(byRole(Role::Ring),
          {"Окружная", "Загородная", "Объездная", "Полевая", "Луговая", "Межевая", "Огородная",
           "Выгонная", "Граничная", "Дальняя", "Крайняя", "Хуторская", "Покосная", "Околичная",
           "Степная", "Кольцевая", "Овражная", "Нагорная"},
          "улица");
    // Two names that a second type word makes distinct.
    bool riverStreet = false, schoolLanes = false, factoryLanes = false;
    // Lanes wait for a second pass, grouped by district, so that paired and numbered names fall on
    // lanes of the same district.
    std::map<int, std::vector<Road*>> lanesOf;
    for (Road& r : plan.roads) {
        if (r.role == Role::Lattice || r.role == Role::Village) {
            if (!riverStreet && namer.take("Речная улица")) {
                r.name = "Речная улица";
                riverStreet = true;
            } else {
                r.name = namer.street();
            }
        } else if (r.role == Role::Lane) {
            lanesOf[r.district].push_back(&r);
        }
    }
    for (auto& [d, lanes] : lanesOf) {
        for (std::size_t i = 0; i < lanes.size(); ++i) {
            Road& r = *lanes[i];
            // A pair needs a second lane in the district, which is checked before any name is
            // reserved. The extra ++i passes over the partner, already named here.
            if (!schoolLanes && i + 1 < lanes.size() && namer.take("Школьный переулок") &&
                namer.take("Школьный проезд")) {
                r.name = "Школьный переулок";
                lanes[++i]->name = "Школьный проезд";
                schoolLanes = true;
            } else if (!factoryLanes && i + 1 < lanes.size() && namer.take("Заводской проезд") &&
                       namer.take("Заводской тупик")) {
                r.name = "Заводской проезд";
                lanes[++i]->name = "Заводской тупик";
                factoryLanes = true;
            } else if (r.deadEnd && namer.rng().chance(0.6)) {
                r.name = namer.masculine("тупик");
            } else if (i + 2 < lanes.size() && namer.rng().chance(0.05)) {
                // Two or three lanes; the test on i + 2 guarantees room for three. With i = 4 and
                // n = 3, lanes 4 to 6 are named and the loop goes on at 7.
                const int n = 2 + namer.rng().below(2);
                const auto names = namer.series(n);
                for (int k = 0; k < n; ++k)
                    lanes[i + k]->name = names[k];
                i += n - 1;
            } else {
                r.name = namer.masculine(namer.rng().chance(0.75) ? "переулок" : "проезд");
            }
        }
    }
}

} // namespace citygen
