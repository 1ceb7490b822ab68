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
#include "fonts.h"
#include "picturefiles.h"
#include "printer.h"
#include "records.h"
#include "sd_55.h"
#include "services.h"
#include "textfile.h"
#include "textline.h"
#include "view.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QLabel>
#include <QPointer>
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

// Calls back once the window has been painted as the active window, since the manager's
// activation repaints it; a short while after the first paint if it never becomes active. The
// activation gives the window's button the focus; when that leaves the button as it was painted,
// the button is not painted again and the window counts as painted once active.
class SplashPainted : public QObject {
  public:
    explicit SplashPainted(std::function<void()> then) : then_(std::move(then)) {}
    // The button's look before the window is first painted, while the window is inactive.
    void watchButton(QWidget* button) {
        look_ = button->grab().toImage();
        button_ = button;
        button->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!then_) return false;
        if (watched == button_) {
            if (event->type() != QEvent::FocusIn || button_->grab().toImage() != look_)
                return false;
            // The focused button looks the same: its repaint would change no pixel.
            if (painted_) finish();
            return true;
        }
        if (event->type() != QEvent::Paint) return false;
        painted_ = true;
        if (static_cast<QWidget*>(watched)->isActiveWindow()) {
            finish();
        } else if (!timerStarted_) {
            timerStarted_ = true;
            QTimer::singleShot(kInactiveWaitMs, this, [this] {
                if (then_) std::exchange(then_, nullptr)();
            });
        }
        return false;
    }

  private:
    void finish() {
        QMetaObject::invokeMethod(this, std::exchange(then_, nullptr), Qt::QueuedConnection);
    }

    static constexpr int kInactiveWaitMs = 200;
    std::function<void()> then_;
    QPointer<QWidget> button_;
    QImage look_;
    bool painted_ = false;
    bool timerStarted_ = false;
};

// Calls back once the window is shown, after flushing our requests, so that the work overlaps the
// window manager framing and mapping the window.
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

// The map picture's copy at 1 km, made in the background once it is decoded; the map control
// paints the larger scales from the map itself.
const QSize kMapSize(kMapWidth, kMapHeight);

QList<QSize> mapCopySizes() {
    return {QSize(scaledExtent(kScaleFactors[0], kMapWidth),
                  scaledExtent(kScaleFactors[0], kMapHeight))};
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
    // The lead-in is the interface's language; the cause after it is the message as it stands.
    if (failure.path.empty()) return QStringLiteral("Карта не может запуститься: ") + cause;
    return QStringLiteral("Не удалось прочитать файл данных %1: ")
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

bool Startup::outOfMemory() {
    // What was made so far is given back first, so that the box finds memory.
    releaseAll();
    return fail(Failure{0, kOutOfMemoryMessage, {}});
}

bool Startup::prepare() {
    // An allocation of start-up that fails ends it as the tables' would.
    try {
        return prepareAll();
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

bool Startup::prepareAll() {
    state_ = SharedState{};
    state_.ExeDir = env_.exeDir.empty() ? programDir() : env_.exeDir;
    state_.MapScale = 1.0;

    IoResult failure;
    db_ = loadMapDatabase(state_.ExeDir, failure);
    if (failure) return fail(*failure);

    // The map's pixels were reserved at entry: one that does not fit ends start-up here.
    if (pictures::backgroundPictureStarted(pictures::kMap) && !pictures::backgroundPictureHeld())
        return outOfMemory();
    aboutBox3_ = std::make_unique<TAboutBox3>();
    // The manager works out the splash's frame while the rest of start-up goes on.
    aboutBox3_->prepareFirstShowing();
    if (!readStatusLines()) return false;

    buildStreetGrid(db_->Streets, db_->StreetGrid, [] { QCoreApplication::processEvents(); });

    return present();
}

// The windows after the splash, in their order; none is shown. The main window makes the
// magnifier. Made once the splash is on the screen, so that it comes up sooner.
void Startup::createWindows() {
    if (mainWindow_) return;
    mainWindow_ = std::make_unique<TSDIAppForm>(*db_, state_);
    // The title is also the name under the minimised window, which task lists show.
    mainWindow_->setWindowIconText(forms::kApplicationTitle);
    mainWindow_->setStatusLines(redLine_, blueLine_);
    // One paint off the screen polishes the controls and rasterises their glyphs ahead.
    mainWindow_->grab();
    aboutBox1_ = std::make_unique<TAboutBox1>();
    aboutBox2_ = std::make_unique<TAboutBox2>();
    aboutBox4_ = std::make_unique<TAboutBox4>();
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

// The splash, the first view at 1 km, and the notice on its dates.
bool Startup::present() {
    // Make the other windows behind the painted splash; if memory runs out, close the splash and
    // fail as the tables would.
    bool ranOut = false;
    SplashPainted painted([this, &ranOut] {
        platform::flushToDisplay(); // the splash's paint, before the event loop is kept busy
        // Decoded while the windows are made; earlier it would compete with the splash.
        pictures::startBackgroundPicture(pictures::kMap, kMapSize, mapCopySizes());
        try {
            createWindows();
        } catch (const std::bad_alloc&) {
            ranOut = true;
            aboutBox3_->done(QDialog::Rejected);
        }
    });
    // Draw the button's text and make the backing store while the manager maps the splash: at the
    // first paint, loading the font and allocating the X pixmap would wait for its answer.
    WhileMapping mapping([this, &painted] {
        try {
            if (QBackingStore* store = aboutBox3_->backingStore())
                store->resize(aboutBox3_->size());
            painted.watchButton(aboutBox3_->OKButton);
        } catch (const std::bad_alloc&) {
            // Its first paint draws it as before.
        }
    });
    aboutBox3_->installEventFilter(&painted);
    aboutBox3_->installEventFilter(&mapping);
    env_.showModal(*aboutBox3_);
    aboutBox3_->removeEventFilter(&mapping);
    aboutBox3_->removeEventFilter(&painted);
    aboutBox3_->OKButton->removeEventFilter(&painted);
    if (ranOut) return outOfMemory();
    // A splash closed before its first paint: the windows are made now.
    pictures::startBackgroundPicture(pictures::kMap, kMapSize, mapCopySizes());
    createWindows();
    if (!mainWindow_->adoptMapPicture()) return outOfMemory();
    mainWindow_->showWholeCity();
    if (noticeDue(platform::services().now().date())) env_.showModal(*aboutBox4_);
    return true;
}

int Startup::exec() {
    mainWindow_->showMaximisedFirst();
    // Load the printing system once start-up is well over, so that the first print is quick.
    QTimer::singleShot(kPrintingAheadDelayMs, [] { platform::loadPrintingSystemAhead(); });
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
    // A closed standard stream would be reused by the next open, say the X connection, and an
    // error message would corrupt it; /dev/null takes its place.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int opened = -1;
        do {
            opened = ::open("/dev/null", O_RDWR);
        } while (opened < 0 && errno == EINTR);
        // open() takes the lowest free number; keep it only when that is this stream's.
        if (opened >= 0 && opened != fd) ::close(opened);
    }
    // A standard error nobody reads must not kill the program before it shows its box.
    std::signal(SIGPIPE, SIG_IGN);
}

void startEarlyWork() {
    // Loading fontconfig here overlaps it with Qt's own set-up, instead of the first text layout
    // waiting for it.
    static FontSetup fonts;
    if (!fonts.thread.joinable()) fonts.thread = std::thread([] { FcInit(); });
    // Reserve the map's pixels only, to know they fit before anything is shown; decoding waits
    // for the splash.
    pictures::reserveBackgroundPicture(pictures::kMap, kMapSize, mapCopySizes());
    // The splash's own picture, and the main window's icon, made while the splash is up.
    pictures::loadAhead({pictures::kEmblem64, pictures::kSplash});
}

int runProgram() {
    Startup startup;
    if (!startup.prepare()) return 1;
    return startup.exec();
}

} // namespace krum
