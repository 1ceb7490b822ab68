// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace krum::forms {

namespace {

// A role of our own, kept on the widget for the factory below.
constexpr char kRoleProperty[] = "krumAccessibleRole";

struct Entry {
    const char* window;
    const char* control;     // nullptr: the window itself
    QAccessible::Role role;  // NoRole: the one Qt gives the control
    const char* name;        // nullptr: the caption, title or text Qt reads anyway
    const char* description; // nullptr: the tooltip, which Qt reads as the description
};

// Labels whose text is what matters (the clock, the scale, the status lines) keep that text as
// their name, so a change of it is announced; the description says what they are. Buttons with
// a shortcut are described by their tooltip, which names it.
constexpr Entry kEntries[] = {
    // The main window.
    {"SDIAppForm", nullptr, QAccessible::Window, nullptr,
     "Карта города, масштаб и прокрутка, справочники улиц и организаций"},
    {"SDIAppForm", "Panel1", QAccessible::ToolBar, "Панель кнопок", nullptr},
    {"SDIAppForm", "Button1", QAccessible::NoRole, nullptr,
     "Открыть историческую справку о городе"},
    {"SDIAppForm", "Button2", QAccessible::NoRole, nullptr, "Сведения о программе"},
    {"SDIAppForm", "Button3", QAccessible::NoRole, nullptr, "Напечатать видимую часть карты"},
    {"SDIAppForm", "Button5", QAccessible::NoRole, nullptr, "Открыть список телефонов"},
    {"SDIAppForm", "Button4", QAccessible::NoRole, nullptr, "Завершить работу с картой"},
    {"SDIAppForm", "Panel4", QAccessible::StatusBar, nullptr, "Верхняя строка сообщений"},
    {"SDIAppForm", "Panel2", QAccessible::StatusBar, nullptr, "Нижняя строка сообщений"},
    {"SDIAppForm", "Image4", QAccessible::Graphic, "Участок карты под меткой", nullptr},
    {"SDIAppForm", "Image5", QAccessible::Graphic, "Эмблема для печати", nullptr},
    {"SDIAppForm", "ScrollBox1", QAccessible::Pane, "Карта города",
     "Щелчок по карте называет улицу или массив, правый щелчок показывает участок "
     "крупнее; колесо мыши прокручивает карту, Ctrl+колесо меняет масштаб"},
    {"SDIAppForm", "Image1", QAccessible::Graphic, "Карта", nullptr},
    {"SDIAppForm", "Panel3", QAccessible::Pane, "Навигатор", "Масштаб, прокрутка и справочники"},
    {"SDIAppForm", "Image2", QAccessible::Graphic, "Эмблема города", nullptr},
    {"SDIAppForm", "Memo1", QAccessible::NoRole, "Сведения",
     "Что выбрано в справочнике или указано на карте: название, адрес, телефон, факс"},
    {"SDIAppForm", "Label3", QAccessible::NoRole, nullptr, "Часы"},
    {"SDIAppForm", "GroupBox1", QAccessible::NoRole, "Масштаб и прокрутка", nullptr},
    {"SDIAppForm", "Label4", QAccessible::NoRole, nullptr, "Масштаб карты"},
    {"SDIAppForm", "BitBtnL", QAccessible::NoRole, "Влево", nullptr},
    {"SDIAppForm", "BitBtnUp", QAccessible::NoRole, "Вверх", nullptr},
    {"SDIAppForm", "BitBtnRi", QAccessible::NoRole, "Вправо", nullptr},
    {"SDIAppForm", "BitBtnDown", QAccessible::NoRole, "Вниз", nullptr},
    {"SDIAppForm", "ButAdm", QAccessible::NoRole, nullptr,
     "Справочник административных организаций"},
    {"SDIAppForm", "ButKom", QAccessible::NoRole, nullptr, "Справочник коммерческих организаций"},
    {"SDIAppForm", "ButStreet", QAccessible::NoRole, nullptr,
     "Справочник улиц с поиском по началу названия"},
    {"SDIAppForm", "GroupBox2", QAccessible::NoRole, nullptr, nullptr},
    {"SDIAppForm", "Image3", QAccessible::Graphic, "Реклама спонсора", nullptr},
    // ListBox1 and Edit1 serve more than one directory; the window renames them as it shows them.
    {"SDIAppForm", "ListBox1", QAccessible::NoRole, "Список улиц", nullptr},
    {"SDIAppForm", "ListBox2", QAccessible::NoRole, "Разделы",
     "Разделы административных организаций"},
    {"SDIAppForm", "ListBox3", QAccessible::NoRole, "Разделы", "Разделы коммерческих организаций"},
    {"SDIAppForm", "Edit1", QAccessible::NoRole, "Поиск улицы", nullptr},
    {"SDIAppForm", "Edit2", QAccessible::NoRole, "Поиск организации",
     "Начало названия коммерческой организации"},
    {"SDIAppForm", "Memo2", QAccessible::NoRole, "Примечание",
     "Примечание к выбранной организации"},

    // The magnifier.
    {"AboutBox", nullptr, QAccessible::NoRole, nullptr, "Участок карты крупнее в 1,4 раза"},
    {"AboutBox", "ImageAb", QAccessible::Graphic, "Участок карты крупнее", nullptr},
    {"AboutBox", "OKButton", QAccessible::NoRole, nullptr, "Закрыть окно"},

    // The about window.
    {"AboutBox1", nullptr, QAccessible::NoRole, nullptr, "О программе"},
    {"AboutBox1", "Panel1", QAccessible::Pane, "Рамка картинки", nullptr},
    {"AboutBox1", "Image1", QAccessible::Graphic, "О программе",
     "Эмблема города, название и год выпуска, версия и создатели"},
    {"AboutBox1", "Image2", QAccessible::Graphic, "Авторы", nullptr},
    {"AboutBox1", "Image3", QAccessible::Graphic, "Переключатель картинок",
     "Двойной щелчок показывает авторов или сведения о программе"},
    {"AboutBox1", "OKButton", QAccessible::NoRole, nullptr, "Закрыть окно"},

    // The reference text window.
    {"AboutBox2", nullptr, QAccessible::NoRole, nullptr, "Справочный текст"},
    {"AboutBox2", "Memo1", QAccessible::NoRole, "Текст справки", nullptr},
    {"AboutBox2", "OKButton", QAccessible::NoRole, nullptr, "Закрыть окно"},

    // The splash window.
    {"AboutBox3", nullptr, QAccessible::NoRole, nullptr, "Заставка программы"},
    {"AboutBox3", "Image1", QAccessible::Graphic, "Заставка",
     "Название программы, город, год и реклама спонсора выпуска"},
    {"AboutBox3", "OKButton", QAccessible::NoRole, nullptr, "Начать работу с картой"},

    // The notice window.
    {"AboutBox4", nullptr, QAccessible::NoRole, nullptr, "Объявление"},
    {"AboutBox4", "Panel1", QAccessible::Pane, "Рамка картинки", nullptr},
    {"AboutBox4", "Image1", QAccessible::Graphic, "Объявление",
     "Приглашение фирмам поместить сведения о себе в следующий выпуск карты"},
    {"AboutBox4", "OKButton", QAccessible::NoRole, nullptr, "Закрыть окно"},
};

// A widget under a role of our own. A label keeps its text as its name when it has no name of
// its own, as Qt's label does.
class RoledWidget : public QAccessibleWidget {
  public:
    RoledWidget(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (const auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* roledWidgetFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    return new RoledWidget(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
}

void describe(QWidget* w, const Entry& e) {
    if (e.role != QAccessible::NoRole) w->setProperty(kRoleProperty, int(e.role));
    if (e.name) w->setAccessibleName(QString::fromUtf8(e.name));
    if (e.description) w->setAccessibleDescription(QString::fromUtf8(e.description));
}

} // namespace

void describeForAccessibility(QWidget* window) {
    static const bool installed = [] {
        QAccessible::installFactory(roledWidgetFactory);
        return true;
    }();
    Q_UNUSED(installed);
    const QByteArray windowName = window->objectName().toLatin1();
    for (const Entry& e : kEntries) {
        if (windowName != e.window) continue;
        if (!e.control) {
            describe(window, e);
            continue;
        }
        QWidget* w = window->findChild<QWidget*>(QString::fromLatin1(e.control));
        Q_ASSERT(w); // every entry names a control the window makes
        if (w) describe(w, e);
    }
}

} // namespace krum::forms
