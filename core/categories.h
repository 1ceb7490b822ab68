// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The category lists of the two organisation directories. A record's Category
// is the position of its category here; the texts are UTF-8.

#include <array>
#include <string_view>

namespace krum {

inline constexpr std::array<std::string_view, 3> kOfficeCategories = {"Административные", "Театры",
                                                                      "Музеи и выставки"};

inline constexpr std::array<std::string_view, 12> kFirmCategories = {
    "Продукты",
    "Автоуслуги, ГСМ, автозапчасти",
    "Реклама",
    "Офисные и канц- товары",
    "Компьютеры и оргтехника",
    "Аудио и видео",
    "Стройматериалы",
    "Парфюмерия и бытовая химия",
    "Товары для дома",
    "Юридические услуги",
    "Досуг",
    "Другое"};

} // namespace krum
