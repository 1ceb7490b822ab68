// SPDX-License-Identifier: GPL-3.0-or-later
#include "listbox.h"
#include "testclasses.h"

#include <QSignalSpy>
#include <QTest>

using namespace krum::platform;

namespace {
// Stands apart from real rows and from -1, which means no selection.
constexpr int kSomewhereBelow = -2; // a page down depends on the font's line height

// The point is in viewport coordinates, so clicks must be sent to the viewport and not to the list
// itself. The row has to be in view for the click to reach it.
QPoint centreOfRow(const ListBox& list, int row) {
    return list.visualItemRect(list.item(row)).center();
}
} // namespace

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
    ListBox* m_list = nullptr;
    QSignalSpy* m_chose = nullptr;
};

// Runs before each test and each data row, so every case starts with 12 lines and a count of zero.
void TestListBox::init() {
    m_list = new ListBox;
    m_list->resize(200, 100); // 12 lines, about five in view
    for (int i = 0; i < 12; ++i)
        m_list->addLine(QString("Улица %1").arg(i));
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list));
    // Connected after the list is filled, and before any connection a test adds, so it records a
    // choice before the test's own handler acts on it.
    m_chose = new QSignalSpy(m_list, &ListBox::userChose);
}

void TestListBox::cleanup() {
    // The spy listens to the list, so it goes first.
    delete m_chose;
    delete m_list;
}

void TestListBox::programChangesNeverFire() {
    m_list->setItemIndex(3);
    QCOMPARE(m_list->itemIndex(), 3);
    // Setting the same row again must be as silent as a change.
    m_list->setItemIndex(3);
    m_list->setItemIndex(-1);
    QCOMPARE(m_list->itemIndex(), -1);
    m_list->setCurrentRow(5); // QListWidget's own API too
    m_list->setFocus();
    m_list->clearItems();
    QCOMPARE(m_list->count(), 0);
    QCOMPARE(m_list->itemIndex(), -1);
    m_list->addLine("header");
    m_list->addLine("first");
    QCOMPARE(m_list->itemText(1), QString("first"));
    // An index past the last line gives an empty string.
    QCOMPARE(m_list->itemText(2), QString());
    // One check at the end covers all the calls above, since the spy has been counting from the
    // start.
    QCOMPARE(m_chose->size(), 0);
}

void TestListBox::mouseChoiceFiresOnce_data() {
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<int>("clickedRow");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("fired");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("another row") << 0 << 2 << Qt::LeftButton << 1 << 2;
    // The selection does not change here, yet a choice is expected, so a signal tied to selection
    // changes alone would fail this row.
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
    m_list->setItemIndex(selectedBefore);
    QTest::mouseClick(m_list->viewport(), button, {}, centreOfRow(*m_list, clickedRow));
    // A click on another row both moves the selection and counts as a click; the two must add up
    // to one signal.
    QCOMPARE(m_chose->size(), fired);
    QCOMPARE(m_list->itemIndex(), selectedAfter);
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
    // Unlike a click on the chosen row, a key that cannot move the selection reports nothing.
    QTest::newRow("down at the last row") << 11 << int(Qt::Key_Down) << 0 << 11;
}

void TestListBox::keyChoiceFiresOnce() {
    QFETCH(int, selectedBefore);
    QFETCH(int, key);
    QFETCH(int, fired);
    QFETCH(int, selectedAfter);
    m_list->setItemIndex(selectedBefore);
    QTest::keyClick(m_list, Qt::Key(key));
    QCOMPARE(m_chose->size(), fired);
    // Page down has no fixed target row, so the test asks just for some row further down.
    if (selectedAfter == kSomewhereBelow)
        QVERIFY(m_list->itemIndex() > selectedBefore);
    else
        QCOMPARE(m_list->itemIndex(), selectedAfter);
}

// ListBox1's handler may clear the list it was chosen in (choosing a header line does).
void TestListBox::handlerMayEmptyTheList() {
    // The connection is direct, so the list is emptied during the signal, while it is still
    // handling the key.
    connect(m_list, &ListBox::userChose, m_list, &ListBox::clearItems);
    m_list->setItemIndex(0);
    QTest::keyClick(m_list, Qt::Key_Down);
    // The list is empty by now, so the click meets no line and the count stays at the one choice
    // made by the key.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_chose->size(), 1);
    QCOMPARE(m_list->count(), 0);
}

static RegisterTest<TestListBox> registerListBox;
#include "tst_listbox.moc"
