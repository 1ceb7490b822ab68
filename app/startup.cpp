// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include "Ab_1.h"
#include "Ab_551.h"
#include "Ab_552.h"
#include "Ab_pojel.h"
#include "apptitle.h"
#include "backgroundpicture.h"
#include "builtinpicture.h"
#include "datafile.h"
#include "display.h"
#include "errorbox.h"
#include "inputmethod.h"
#include "picturefiles.h"
#include "printer.h"
#include "records.h"
#include "scrollbox.h"
#include "sd_55.h"
#include "services.h"
#include "textfile.h"
#include "textline.h"
#include "view.h"

#include <QApplication>
#include <QBackingStore>
#include <QLabel>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <new>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace krum {

namespace {

const QString kFailureCaption = QStringLiteral("Application Error");
constexpr int kRedStatusLines = 40;
constexpr int kBlueStatusLines = 14;
constexpr int kPrintingAheadDelayMs = 1000;
// Once the main window's first paint is out, before anyone can act on it.
constexpr int kFirstUsesAheadDelayMs = 60;

// The notice invites firms into the next edition: from February 1997 on, never in January.
bool noticeDue(const QDate& today) {
    return today.month() > 1 && today.year() >= 1997;
}

// Joined at exit, so that no thread is left inside fontconfig while the program ends.
struct FontSetup {
    std::thread thread;
    ~FontSetup() {
        if (thread.joinable()) thread.join();
    }
};

// Calls back once, from the event loop, after the watched window has been painted as the
// active window (it is painted again when the window manager activates it), or a while after
// its first paint when it never becomes active.
class SplashPainted : public QObject {
  public:
    explicit SplashPainted(std::function<void()> then) : then_(std::move(then)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !then_) return false;
        if (static_cast<QWidget*>(watched)->isActiveWindow()) {
            QMetaObject::invokeMethod(this, std::exchange(then_, nullptr), Qt::QueuedConnection);
        } else if (!timerStarted_) {
            timerStarted_ = true;
            QTimer::singleShot(kInactiveWaitMs, this, [this] {
                if (then_) std::exchange(then_, nullptr)();
            });
        }
        return false;
    }

  private:
    static constexpr int kInactiveWaitMs = 200;
    std::function<void()> then_;
    bool timerStarted_ = false;
};

// Calls once, from the event loop, after the watched window has been shown, with what was asked
// of the display so far sent first: the window manager then frames and maps the window while
// the call runs, time the program would otherwise spend waiting.
class WhileMapping : public QObject {
  public:
    explicit WhileMapping(std::function<void()> then) : then_(std::move(then)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && then_) {
            QMetaObject::invokeMethod(
                this,
                [then = std::exchange(then_, nullptr)] {
                    platform::flushToDisplay();
                    then();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    std::function<void()> then_;
};

// The map picture's copies at 1 km, 500 m and 200 m, made in the background once it is decoded.
QList<QSize> mapCopySizes() {
    QList<QSize> copies;
    for (const double factor : {0.25, 0.5, 0.75})
        copies.append(QSize(scaledExtent(factor, kMapWidth), scaledExtent(factor, kMapHeight)));
    return copies;
}

void reportToUser(const QString& text) {
    // A terminal or a script sees the cause too.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    platform::showErrorBox(nullptr, kFailureCaption, text);
}

} // namespace

QString startupFailureText(const Failure& failure) {
    const QString cause = QString::fromStdString(failure.message) + QLatin1Char('.');
    if (failure.path.empty()) return QStringLiteral("The map cannot start: ") + cause;
    return QStringLiteral("The map cannot read its data file %1: ")
               .arg(QString::fromLocal8Bit(failure.path.c_str())) +
           cause;
}

Startup::Startup(StartupEnvironment env) : env_(std::move(env)) {
    if (!env_.reportFailure) env_.reportFailure = reportToUser;
    if (!env_.showModal) env_.showModal = [](QDialog& window) { window.exec(); };
}

Startup::~Startup() = default;

bool Startup::fail(const Failure& failure) {
    env_.reportFailure(startupFailureText(failure));
    return false;
}

bool Startup::prepare() {
    try {
        return prepareAll();
    } catch (const std::bad_alloc&) {
        // Any allocation of start-up that fails ends it as the tables' would, with what was
        // made so far given back first, so that the box finds memory.
        releaseAll();
        return fail(Failure{0, kOutOfMemoryMessage, {}});
    }
}

bool Startup::prepareAll() {
    state_ = SharedState{};
    state_.ExeDir = env_.exeDir.empty() ? programDir() : env_.exeDir;
    state_.MapScale = 1.0;

    IoResult failure;
    db_ = loadMapDatabase(state_.ExeDir, failure);
    if (failure) return fail(*failure);

    // Window set-up. The name, not the display name: on X11 the display name would end every
    // window's caption.
    QApplication::setApplicationName(forms::kApplicationTitle);
    createWindows();
    if (!readStatusLines()) return false;

    buildStreetGrid(db_->Streets, db_->StreetGrid, [] { QCoreApplication::processEvents(); });

    present();
    return true;
}

// The six windows in their order; none is shown. The main window makes the magnifier. Only the
// splash is made whole here; the others get their controls once it is on the screen.
void Startup::createWindows() {
    mainWindow_ =
        std::make_unique<TSDIAppForm>(*db_, state_, nullptr, TSDIAppForm::Construction::Deferred);
    // The title is also the name under the minimised window, which task lists show.
    mainWindow_->setWindowIconText(forms::kApplicationTitle);
    constexpr auto deferred = forms::InfoDialog::Construction::Deferred;
    aboutBox1_ = std::make_unique<TAboutBox1>(nullptr, deferred);
    aboutBox2_ = std::make_unique<TAboutBox2>(nullptr, deferred);
    aboutBox3_ = std::make_unique<TAboutBox3>();
    // The manager works out the splash's frame while the rest of start-up goes on.
    aboutBox3_->prepareFirstShowing();
    aboutBox4_ = std::make_unique<TAboutBox4>(nullptr, deferred);
    mainWindow_->setInfoWindows(aboutBox1_.get(), aboutBox2_.get());
}

// One random line of each status file, read under the start-up failure rule; a draw past the
// file's last line leaves the line empty.
bool Startup::readStatusLines() {
    const auto statusLine = [this](const char* file, int lines, QString& text) {
        auto& services = platform::services();
        services.seedFromClock();
        const int n = services.randomInRange(1, lines);
        std::string line;
        if (auto failure = readNthLine(state_.ExeDir + file, n, kStatusLineLength, line))
            return fail(*failure);
        text = QString::fromStdU16String(lineForDisplay(line));
        return true;
    };
    return statusLine(kRedStatusFile, kRedStatusLines, redLine_) &&
           statusLine(kBlueStatusFile, kBlueStatusLines, blueLine_);
}

// The controls of the windows after the splash, made while it is up: the main window's, with
// the status lines in them, then those of the about, reference text and notice windows.
void Startup::completeWindows() {
    if (!mainWindow_->isComplete()) {
        mainWindow_->completeConstruction();
        mainWindow_->setStatusLines(redLine_, blueLine_);
        // Painted once off the screen, so that its first paint on the screen finds the controls
        // polished and their glyphs rasterised.
        mainWindow_->grab();
    }
    aboutBox1_->completeConstruction();
    aboutBox2_->completeConstruction();
    aboutBox4_->completeConstruction();
}

// The splash, the first view at 1 km, and the notice on its dates.
void Startup::present() {
    // Once the splash has been painted, the other windows' controls are made behind it.
    // Memory that runs out meanwhile closes the splash, to end start-up as it would have.
    bool outOfMemory = false;
    SplashPainted painted([this, &outOfMemory] {
        platform::flushToDisplay(); // the splash's paint, before the event loop is kept busy
        // Decoded while the windows are being completed; before, it would only have
        // competed with the splash for the processors.
        pictures::startBackgroundPicture(pictures::kMap, mapCopySizes());
        try {
            completeWindows();
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            aboutBox3_->done(QDialog::Rejected);
        }
    });
    // The first text drawn loads the list of fonts and the font itself: drawn once off the
    // screen while the splash is being mapped, the button's text is ready for its first paint.
    // Its backing store too (on X11 a shared memory segment and a pixmap on the server): made
    // at the first paint, it would come after the manager's answer instead of during it.
    WhileMapping mapping([this] {
        try {
            if (QBackingStore* store = aboutBox3_->backingStore())
                store->resize(aboutBox3_->size());
            aboutBox3_->OKButton->grab();
        } catch (const std::bad_alloc&) {
            // Its first paint draws it as before.
        }
    });
    aboutBox3_->installEventFilter(&painted);
    aboutBox3_->installEventFilter(&mapping);
    env_.showModal(*aboutBox3_);
    aboutBox3_->removeEventFilter(&mapping);
    aboutBox3_->removeEventFilter(&painted);
    if (outOfMemory) throw std::bad_alloc();
    pictures::startBackgroundPicture(pictures::kMap, mapCopySizes());
    completeWindows();
    mainWindow_->adoptMapPicture();
    mainWindow_->showWholeCity();
    if (noticeDue(platform::services().now().date())) env_.showModal(*aboutBox4_);
}

int Startup::exec() {
    mainWindow_->showMaximisedFirst();
    // Once start-up is well over, the first print is prepared for.
    QTimer::singleShot(kPrintingAheadDelayMs, [] { platform::loadPrintingSystemAhead(); });
    platform::readyInputMethodAhead();
    QTimer::singleShot(kFirstUsesAheadDelayMs, mainWindow_.get(),
                       [w = mainWindow_.get()] { w->prepareFirstUses(); });
    QObject::connect(qApp, &QApplication::lastWindowClosed, qApp, &QApplication::quit);
    const int code = QApplication::exec();
    releaseAll();
    return code;
}

void Startup::releaseAll() {
    aboutBox4_.reset();
    aboutBox3_.reset();
    aboutBox2_.reset();
    aboutBox1_.reset();
    mainWindow_.reset();
    db_.reset();
}

void guardStandardStreams() {
    // A closed standard stream would be the number the next open gets: the X connection, say,
    // which a message meant for standard error would then corrupt. Each is given /dev/null.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int opened = -1;
        do {
            opened = ::open("/dev/null", O_RDWR);
        } while (opened < 0 && errno == EINTR);
        // The lowest free number is this one; anything else is not ours to keep.
        if (opened >= 0 && opened != fd) ::close(opened);
    }
    // A standard error that nobody reads must not end the program before its box is shown.
    std::signal(SIGPIPE, SIG_IGN);
}

void startEarlyWork() {
    platform::paintMovedContentAnew(); // before the threads below
    // The first text Qt lays out would load fontconfig's configuration and cache on the spot;
    // done here, it overlaps with the application's own set-up.
    static FontSetup fonts;
    if (!fonts.thread.joinable()) fonts.thread = std::thread([] { FcInit(); });
    // The map's pixels only: whether they fit is known before anything is shown, and the
    // decoding waits until the splash is on the screen.
    pictures::reserveBackgroundPicture(pictures::kMap, mapCopySizes());
    // The pictures of the windows made before the splash is shown: the main window's icon and
    // the splash's own.
    pictures::loadAhead({pictures::kEmblem64, pictures::kSplash});
}

int runProgram() {
    Startup startup;
    if (!startup.prepare()) return 1;
    return startup.exec();
}

} // namespace krum
