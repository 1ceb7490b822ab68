// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up and shutdown: the program directory, the map database, the
// windows, the event loop.

#include "ioerror.h"
#include "mapstate.h"

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class TAboutBox1;
class TAboutBox2;
class TAboutBox3;
class TAboutBox4;
class TSDIAppForm;

namespace krum {

struct StartupEnvironment {
    // The directory of the data files, ending in '/'; empty: the program's own.
    std::string exeDir;
    // Reports the failure that ends start-up. Default: the "Application Error"
    // box and the same line on standard error.
    std::function<void(const QString& text)> reportFailure;
    // Shows one of the presentation's modal windows (the splash, the notice) and returns once
    // it is closed. Default: exec(). Tests close them at once. The date and the random draws
    // come from platform::services(), which tests replace there.
    std::function<void(QDialog& window)> showModal;
};

// The text that reports a start-up failure; it ends with the cause's message
// and a full stop.
QString startupFailureText(const Failure& failure);

class Startup {
  public:
    explicit Startup(StartupEnvironment env = {});
    ~Startup();

    // Everything before the event loop. False once a failure has been reported;
    // nothing is shown then.
    bool prepare();
    // The event loop until the main window closes, then the shutdown.
    int exec();

    MapDatabase* database() { return db_.get(); }
    SharedState& state() { return state_; }
    TSDIAppForm* mainWindow() { return mainWindow_.get(); }

  private:
    bool prepareAll();
    void releaseAll();
    bool fail(const Failure& failure);
    bool outOfMemory();
    void createWindows();
    bool readStatusLines();
    bool present();

    StartupEnvironment env_;
    SharedState state_;
    std::unique_ptr<MapDatabase> db_;
    QString redLine_, blueLine_; // the status lines, read before anything is shown
    std::unique_ptr<TSDIAppForm> mainWindow_;
    // Declared after the main window, so they go first.
    std::unique_ptr<TAboutBox1> aboutBox1_;
    std::unique_ptr<TAboutBox2> aboutBox2_;
    std::unique_ptr<TAboutBox3> aboutBox3_;
    std::unique_ptr<TAboutBox4> aboutBox4_;
};

// Work that start-up would otherwise wait for, begun at entry, before the application object:
// fontconfig's set-up and the first windows' pictures on worker threads, and the map picture's
// pixels reserved (it is decoded, with its scaled copies, once the splash is on the screen).
void startEarlyWork();

// First of all at entry: closed standard streams opened on /dev/null, SIGPIPE ignored.
void guardStandardStreams();

// The whole program: prepare, run, exit code (1 after a start-up failure).
int runProgram();

} // namespace krum
