// SPDX-License-Identifier: GPL-3.0-or-later
// The paste keys and the context menu's Paste in the search boxes on a real X server, with the
// clipboard owned by another program that answers, and by one that never answers.

#include "startup.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Asks the server and blocks for its reply; the 0 has the server create an atom that does not
// exist yet. Without a reply the result is XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// Another program owning CLIPBOARD on a connection of its own, offering its text in the forms
// a desktop program offers and handing it out in UTF-8 in each; or it tells its formats and then
// hangs; or, hung, it never reads its connection.
class ClipboardOwner {
  public:
    // Nothing starts no thread, so requests stay unread; FormatsOnly still answers TARGETS and
    // drops the rest without a notify.
    enum Answers { Everything, FormatsOnly, Nothing };
    ClipboardOwner(const QByteArray& text, Answers answers) : text_(text), answers_(answers) {
        c_ = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = atom(c_, "CLIPBOARD");
        targets_ = atom(c_, "TARGETS");
        utf8_ = atom(c_, "UTF8_STRING");
        offered_ = {targets_,
                    utf8_,
                    atom(c_, "text/plain;charset=utf-8"),
                    atom(c_, "STRING"),
                    atom(c_, "TEXT"),
                    atom(c_, "text/plain")};
        xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
        // Asking back waits for the server, so the claim above has been processed by the time the
        // constructor returns, even when no thread ever flushes this connection.
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr);
        owns_ = owner && owner->owner == window_;
        std::free(owner);
        // Started last, because answer() reads the atoms and offered_ without a lock.
        if (answers != Nothing) answerer_ = std::thread([this] { answer(); });
    }
    ~ClipboardOwner() {
        // Set before the wake event goes out, so that the answerer, once woken, finds it true and
        // leaves its loop.
        stop_ = true;
        xcb_client_message_event_t wake{}; // for the answerer, waiting for an event
        wake.response_type = XCB_CLIENT_MESSAGE;
        wake.format = 32;
        wake.window = window_;
        wake.type = targets_;
        // With an empty event mask the server delivers the event to the client that created the
        // window, here this same connection.
        xcb_send_event(c_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&wake));
        xcb_flush(c_);
        // The thread uses c_, so it has to end before the connection is closed. With Nothing there
        // is no thread to join.
        if (answerer_.joinable()) answerer_.join();
        xcb_destroy_window(c_, window_); // and with it the ownership
        xcb_disconnect(c_);
    }
    bool owns() const { return owns_; }

  private:
    void answer() {
        while (!stop_) {
            xcb_generic_event_t* event = xcb_wait_for_event(c_);
            // A null event means the connection has broken, and no further one will come.
            if (!event) return;
            // The top bit marks events sent by a client: the wake message arrives as 33 + 128 =
            // 161, is masked to 33, and so is not taken for a selection request (30).
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
                if (request->target != targets_ && answers_ == FormatsOnly) {
                    std::free(event);
                    continue; // hung from now on
                }
                // The notify names the property that holds the data, or XCB_ATOM_NONE to refuse
                // the target.
                xcb_atom_t property = request->property;
                if (request->target == targets_) {
                    // Format 32 counts in atoms, not bytes: the six offered ones go out as 6.
                    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                        XCB_ATOM_ATOM, 32, uint32_t(offered_.size()),
                                        offered_.data());
                } else if (std::find(offered_.begin(), offered_.end(), request->target) !=
                           offered_.end()) {
                    // Format 8 counts bytes: the eight Cyrillic letters of "Торговая" are 16 in
                    // UTF-8. The property's type repeats the target asked for.
                    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                        request->target, 8, static_cast<uint32_t>(text_.size()),
                                        text_.constData());
                } else {
                    property = XCB_ATOM_NONE;
                }
                xcb_selection_notify_event_t notify{};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.time = request->time;
                notify.requestor = request->requestor;
                notify.selection = request->selection;
                notify.target = request->target;
                notify.property = property;
                // Sent after the property is written, since the requestor reads it as soon as it
                // is notified.
                xcb_send_event(c_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&notify));
                xcb_flush(c_);
            }
            std::free(event);
        }
    }

    QByteArray text_;
    Answers answers_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, targets_ = 0, utf8_ = 0;
    std::vector<xcb_atom_t> offered_;
    bool owns_ = false;
    // Written by the destructor's thread and read by the answerer, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread answerer_;
};

} // namespace

// One prepared program and one search box serve all the rows, so each row has to clear what the
// previous one left.
class TestPaste : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void paste_data();
    void paste();

  private:
    std::unique_ptr<krum::Startup> startup_;
    // Not owned: it belongs to one of the program's windows.
    QLineEdit* edit_ = nullptr;
};

void TestPaste::initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X server");
    krum::StartupEnvironment env;
    env.exeDir = KRUM_TEST_DATA_DIR "/";
    env.reportFailure = [](const QString& text) { QFAIL(qPrintable(text)); };
    env.showModal = [](QDialog&) {}; // the splash and the notice close at once
    startup_ = std::make_unique<krum::Startup>(env);
    QVERIFY(startup_->prepare());
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!edit_) edit_ = window->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    // A failure here returns before edit_ is used below, and Qt Test then skips the paste rows.
    QVERIFY(edit_);
    edit_->window()->show();
    edit_->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit_->window()));
    edit_->window()->activateWindow();
    edit_->setFocus();
}

// The pasted column is both the text the owner is given and the text expected in the edit. For the
// owners that hang it is empty: the edit must stay as cleared.
void TestPaste::paste_data() {
    QTest::addColumn<QString>("owner");     // "program", "another", "formats only", "hung"
    QTest::addColumn<QKeySequence>("keys"); // none: the context menu's Paste
    QTest::addColumn<QString>("pasted");
    QTest::newRow("the program's own text, Ctrl+V")
        << "program" << QKeySequence(Qt::CTRL | Qt::Key_V) << QStringLiteral("Реклама");
    QTest::newRow("another program's text, Shift+Insert")
        << "another" << QKeySequence(Qt::SHIFT | Qt::Key_Insert) << QStringLiteral("Торговая");
    // Qt waits 5 s for each question to an owner that does not answer; its own paste asked two
    // or more (10 s with these owners), ours asks one.
    QTest::newRow("an owner hung after its formats")
        << "formats only" << QKeySequence(Qt::CTRL | Qt::Key_V) << QString();
    QTest::newRow("a hung owner") << "hung" << QKeySequence(Qt::CTRL | Qt::Key_V) << QString();
    // Qt's own menu asked the owner before it opened.
    QTest::newRow("another program's text, the menu")
        << "another" << QKeySequence() << QStringLiteral("Торговая");
    QTest::newRow("a hung owner, the menu") << "hung" << QKeySequence() << QString();
}

namespace {

// Opens the edit's context menu and chooses Paste in it, as a user does.
void pasteFromMenu(QLineEdit* edit) {
    bool chosen = false;
    // Queued before the menu is opened, because chosen is checked as soon as sendEvent returns:
    // the choice has to be made by an event loop running while the menu is up.
    QTimer::singleShot(0, edit, [&chosen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Вставить") && action->isEnabled()) {
                chosen = true;
                action->trigger();
            }
        // Closed even when no Paste was found, so that the menu does not stay open and the check
        // below can report it.
        menu->close();
    });
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &event);
    QVERIFY2(chosen, "no Paste in the edit's menu");
}

} // namespace

void TestPaste::paste() {
    QFETCH(QString, owner);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, pasted);
    edit_->clear();
    // Destroyed on every return from this function, a failed check included, which gives the
    // clipboard up before the next row.
    std::unique_ptr<ClipboardOwner> other;
    if (owner == "program") {
        QGuiApplication::clipboard()->setText(pasted, QClipboard::Clipboard);
    } else {
        const auto answers = owner == "hung"           ? ClipboardOwner::Nothing
                             : owner == "formats only" ? ClipboardOwner::FormatsOnly
                                                       : ClipboardOwner::Everything;
        other = std::make_unique<ClipboardOwner>(pasted.toUtf8(), answers);
        QVERIFY(other->owns());
        // Qt learns that it lost the clipboard from an event, so events must be processed first.
        // Otherwise the second row could still paste the program's own "Реклама" instead of
        // "Торговая".
        QTRY_VERIFY(!QGuiApplication::clipboard()->ownsClipboard());
    }
    QElapsedTimer held;
    held.start();
    if (keys.isEmpty())
        pasteFromMenu(edit_);
    else
        QTest::keySequence(edit_, keys);
    // Taken before the checks, so that it covers the paste alone.
    const qint64 ms = held.elapsed();
    QCOMPARE(edit_->text(), pasted);
    qInfo("%s: the paste held the window %lld ms", qPrintable(owner), ms);
    // One unanswered question costs about 5000 ms and two 10000, so a limit of 9000 tells them
    // apart and leaves some 4 s for a slow server.
    if (owner == "hung" || owner == "formats only")
        QVERIFY2(ms < 9000, "the window waited for more than one question");
}

// Creates the QApplication that the widgets need before any slot runs.
QTEST_MAIN(TestPaste)
#include "tst_paste.moc"
