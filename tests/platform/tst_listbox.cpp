// SPDX-License-Identifier: GPL-3.0-or-later
#include "listbox.h"
#include "testclasses.h"

#include <QSignalSpy>
#include <QTest>

using namespace krum::platform;

namespace {
// Any value that is no row would do except -1, which itemIndex() already gives when nothing is
// chosen.
constexpr int kSomewhereBelow = -2; // a page down depends on the font's line height

// The point is in viewport coordinates, so clicks at it go to viewport(), not to the list. The row
// must be in view: only about five of the twelve are.
QPoint centreOfRow(const ListBox& list, int row) {
    return list.visualItemRect(list.item(row)).center();
}
} // namespace

// QTest runs init() and cleanup() around each test function and each data row, so every case
// starts with its own filled list and a signal count of zero.
class TestListBox : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void programChangesNeverFire();
    void mouseChoiceFiresOnce_data();
    void mouseChoiceFiresOnce();
    void keyChoiceFiresOnce_data();
    void keyChoiceFiresOnce();
    void handlerMayEmptyTheList();

  private:
    ListBox* list_ = nullptr;
    QSignalSpy* chose_ = nullptr;
};

void TestListBox::init() {
    list_ = new ListBox;
    list_->resize(200, 100); // 12 lines, about five in view
    for (int i = 0; i < 12; ++i)
        list_->addLine(QString("Улица %1").arg(i));
    list_->show();
    QVERIFY(QTest::qWaitForWindowExposed(list_));
    // Made last, so nothing emitted while the list is filled and shown is counted.
    chose_ = new QSignalSpy(list_, &ListBox::userChose);
}

void TestListBox::cleanup() {
    delete chose_;
    delete list_;
}

// One spy watches all the steps and is checked at the end, so a signal from any of them fails the
// test.
void TestListBox::programChangesNeverFire() {
    list_->setItemIndex(3);
    QCOMPARE(list_->itemIndex(), 3);
    list_->setItemIndex(3);
    list_->setItemIndex(-1);
    QCOMPARE(list_->itemIndex(), -1);
    list_->setCurrentRow(5); // QListWidget's own API too
    list_->setFocus();
    list_->clearItems();
    QCOMPARE(list_->count(), 0);
    QCOMPARE(list_->itemIndex(), -1);
    list_->addLine("header");
    list_->addLine("first");
    QCOMPARE(list_->itemText(1), QString("first"));
    // Row 2 is one past the two lines just added: an empty string is expected.
    QCOMPARE(list_->itemText(2), QString());
    QCOMPARE(chose_->size(), 0);
}

void TestListBox::mouseChoiceFiresOnce_data() {
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<int>("clickedRow");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("fired");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("another row") << 0 << 2 << Qt::LeftButton << 1 << 2;
    // The row does not change here, yet one signal is expected, so a change of current row cannot
    // be what fires it.
    QTest::newRow("the chosen row again") << 2 << 2 << Qt::LeftButton << 1 << 2;
    QTest::newRow("first choice") << -1 << 1 << Qt::LeftButton << 1 << 1;
    QTest::newRow("right button chooses nothing") << 0 << 2 << Qt::RightButton << 0 << 0;
}

void TestListBox::mouseChoiceFiresOnce() {
    QFETCH(int, selectedBefore);
    QFETCH(int, clickedRow);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, fired);
    QFETCH(int, selectedAfter);
    // Set by program, which fires nothing: the count below comes from the click alone.
    list_->setItemIndex(selectedBefore);
    QTest::mouseClick(list_->viewport(), button, {}, centreOfRow(*list_, clickedRow));
    QCOMPARE(chose_->size(), fired);
    QCOMPARE(list_->itemIndex(), selectedAfter);
}

void TestListBox::keyChoiceFiresOnce_data() {
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("fired");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("down") << 3 << int(Qt::Key_Down) << 1 << 4;
    QTest::newRow("up") << 3 << int(Qt::Key_Up) << 1 << 2;
    QTest::newRow("end") << 3 << int(Qt::Key_End) << 1 << 11;
    QTest::newRow("home") << 3 << int(Qt::Key_Home) << 1 << 0;
    QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << 1 << kSomewhereBelow;
    // Unlike a click on the chosen row, a key that cannot move the choice fires nothing.
    QTest::newRow("down at the last row") << 11 << int(Qt::Key_Down) << 0 << 11;
}

void TestListBox::keyChoiceFiresOnce() {
    QFETCH(int, selectedBefore);
    QFETCH(int, key);
    QFETCH(int, fired);
    QFETCH(int, selectedAfter);
    list_->setItemIndex(selectedBefore);
    QTest::keyClick(list_, Qt::Key(key));
    QCOMPARE(chose_->size(), fired);
    if (selectedAfter == kSomewhereBelow)
        QVERIFY(list_->itemIndex() > selectedBefore);
    else
        QCOMPARE(list_->itemIndex(), selectedAfter);
}

// ListBox1's handler may clear the list it was chosen in (choosing a header line does).
void TestListBox::handlerMayEmptyTheList() {
    // The list is emptied while the key press is still being handled, so ListBox must not rely on
    // its items after emitting.
    connect(list_, &ListBox::userChose, list_, &ListBox::clearItems);
    list_->setItemIndex(0);
    QTest::keyClick(list_, Qt::Key_Down);
    // The list is empty by now, so this click hits no row and the count stays at 1.
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(chose_->size(), 1);
    QCOMPARE(list_->count(), 0);
}

// Constructed before main() runs, it only adds a factory; the widgets wait for init(), when the
// QApplication exists.
static RegisterTest<TestListBox> registerListBox;
#include "tst_listbox.moc"
