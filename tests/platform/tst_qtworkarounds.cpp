// SPDX-License-Identifier: GPL-3.0-or-later
// Each workaround of qtworkarounds.h: the behaviour of Qt it works round still holds (when it
// stops holding, the workaround can go), and the workaround mends it.

#include "qtworkarounds.h"

#include "testclasses.h"

#include <QAccessible>
#include <QListWidget>
#include <QtTest>

using krum::platform::hideRowsWhileHidden;

namespace {

// Whether the accessible item of each row says it is invisible.
QList<bool> itemsInvisible(QListWidget& list) {
    QList<bool> invisible;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    for (int i = 0; iface && i < iface->childCount(); ++i)
        if (QAccessibleInterface* item = iface->child(i)) invisible << item->state().invisible;
    return invisible;
}

} // namespace

class TestQtWorkarounds : public QObject {
    Q_OBJECT
  private slots:
    void hiddenListItems();
};

void TestQtWorkarounds::hiddenListItems() {
    QWidget window;
    window.resize(300, 300);
    auto* plain = new QListWidget(&window);
    auto* mended = new QListWidget(&window);
    mended->move(0, 150);
    hideRowsWhileHidden(mended);
    for (QListWidget* list : {plain, mended}) {
        list->resize(200, 120);
        list->addItems({"one", "two", "three"});
        list->setCurrentRow(1);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(itemsInvisible(*mended), QList<bool>({false, false, false}));

    plain->hide();
    mended->hide();
    // Qt's fault: the items of the hidden list are "visible".
    QCOMPARE(itemsInvisible(*plain), QList<bool>({false, false, false}));
    QCOMPARE(itemsInvisible(*mended), QList<bool>({true, true, true}));
    mended->addItem("four"); // added while hidden
    QCOMPARE(itemsInvisible(*mended), QList<bool>({true, true, true, true}));
    QCOMPARE(mended->selectedItems().value(0)->text(), QStringLiteral("two"));

    mended->show();
    QCOMPARE(itemsInvisible(*mended), QList<bool>({false, false, false, false}));
    // A hide of the whole window is no hide of the list.
    window.hide();
    QVERIFY(!mended->isRowHidden(0));
}

static RegisterTest<TestQtWorkarounds> registration;
#include "tst_qtworkarounds.moc"
