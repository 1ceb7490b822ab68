// SPDX-License-Identifier: GPL-3.0-or-later
// The middle button on every text control of the program does nothing, on a real X server,
// whether the PRIMARY selection has an owner or not (with none, Qt's own paste would crash).

#include "startup.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

class TestMiddleClick : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void nothingHappens_data();
    void nothingHappens();

  private:
    std::unique_ptr<krum::Startup> startup_;
};

void TestMiddleClick::initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X server");
    QVERIFY(QGuiApplication::clipboard()->supportsSelection());
    krum::StartupEnvironment env;
    env.exeDir = KRUM_TEST_DATA_DIR "/";
    env.reportFailure = [](const QString& text) { QFAIL(qPrintable(text)); };
    env.showModal = [](QDialog&) {}; // the splash and the notice close at once
    startup_ = std::make_unique<krum::Startup>(env);
    QVERIFY(startup_->prepare());
}

void TestMiddleClick::nothingHappens_data() {
    QTest::addColumn<bool>("owned");
    // A fresh X session: nobody owns PRIMARY. Keep this row first.
    QTest::newRow("no owner") << false;
    QTest::newRow("an owner") << true;
}

void TestMiddleClick::nothingHappens() {
    QFETCH(bool, owned);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (owned)
        clipboard->setText(QStringLiteral("вставка"), QClipboard::Selection);
    else
        QVERIFY(clipboard->mimeData(QClipboard::Selection) == nullptr ||
                clipboard->mimeData(QClipboard::Selection)->formats().isEmpty());

    int checked = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QList<QWidget*> controls;
        for (auto* memo : window->findChildren<QPlainTextEdit*>())
            controls << memo;
        for (auto* edit : window->findChildren<QLineEdit*>())
            controls << edit;
        if (controls.isEmpty()) continue;
        // Shown once for all its controls: a hide at once followed by a show can lose the
        // window's exposure to the late unmap on a busy server.
        window->show();
        QVERIFY2(QTest::qWaitForWindowExposed(window), qPrintable(window->objectName()));
        for (QWidget* control : controls) {
            const QString name = window->objectName() + '/' + control->objectName();
            control->show();
            auto* memo = qobject_cast<QPlainTextEdit*>(control);
            auto* edit = qobject_cast<QLineEdit*>(control);
            const QString before = memo ? memo->toPlainText() : edit->text();
            const int cursor = memo ? memo->textCursor().position() : edit->cursorPosition();
            QWidget* target = memo ? memo->viewport() : control;
            const QPoint at = target->rect().center();
            QTest::mouseClick(target, Qt::MiddleButton, {}, at);
            QTest::mouseDClick(target, Qt::MiddleButton, {}, at);
            QCoreApplication::processEvents();
            QCOMPARE(memo ? memo->toPlainText() : edit->text(), before);
            QVERIFY2((memo ? memo->textCursor().position() : edit->cursorPosition()) == cursor,
                     qPrintable(name + " moved its cursor"));
            ++checked;
        }
        window->hide();
    }
    // Memo1 and Memo2 of the main window, its Edit1 and Edit2, the reference text's Memo1.
    QCOMPARE(checked, 5);
    if (owned) clipboard->clear(QClipboard::Selection);
}

QTEST_MAIN(TestMiddleClick)
#include "tst_middleclick.moc"
