// SPDX-License-Identifier: GPL-3.0-or-later
#include "errorbox.h"
#include "testclasses.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace krum::platform;

class TestErrorBox : public QObject {
    Q_OBJECT
  private slots:
    void hookReplacesTheBox();
    void boxShowsCaptionTextAndOneButton();
};

void TestErrorBox::hookReplacesTheBox() {
    QStringList calls;
    // Caption and text go into one list, so the comparison below checks their order and also that
    // the hook was called exactly once.
    setErrorBoxHook([&](const QString& caption, const QString& text) { calls << caption << text; });
    showErrorBox(nullptr, "КРУМЬ'96", "File not found.");
    // The hook refers to the local list, and the next test needs the real box, so it must be
    // removed before this function returns.
    setErrorBoxHook({});
    QCOMPARE(calls, QStringList({"КРУМЬ'96", "File not found."}));
}

void TestErrorBox::boxShowsCaptionTextAndOneButton() {
    QString title, name, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool stillOpen = true;
    // The box blocks in its own event loop until it is closed, so the inspection is queued
    // beforehand and runs inside that loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        name = box->objectName();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons().size();
        QTest::keyClick(box, Qt::Key_Return);
        // Looks again after the key press has been handled, to see whether Return closed the box.
        QTimer::singleShot(0, [&] { stillOpen = QApplication::activeModalWidget() != nullptr; });
    });
    showErrorBox(nullptr, "Application Error", "File not found.");
    QCOMPARE(title, QString("Application Error"));
    QCOMPARE(name, QString("ErrorBox"));
    QCOMPARE(text, QString("File not found."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    // Waits for the second timer, which writes to this function's local variable.
    QTRY_VERIFY(!stillOpen);
}

static RegisterTest<TestErrorBox> registerErrorBox;
#include "tst_errorbox.moc"
