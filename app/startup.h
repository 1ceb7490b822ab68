#pragma once
// Start-up and shutdown: the program directory, the map database, the
// windows, the event loop.

#include "ioerror.h"
#include "mapstate.h"

#include <QString>

#include <functional>
#include <memory>

class TSDIAppForm;

namespace krum {

struct StartupEnvironment {
    // The directory of the data files, ending in '/'; empty: the program's own.
    std::string exeDir;
    // Reports the failure that ends start-up. Default: the "Application Error"
    // box and the same line on standard error.
    std::function<void(const QString& text)> reportFailure;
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
    bool fail(const Failure& failure);
    bool readStatusLines();

    StartupEnvironment env_;
    SharedState state_;
    std::unique_ptr<MapDatabase> db_;
    std::unique_ptr<TSDIAppForm> mainWindow_;
};

// The whole program: prepare, run, exit code (1 after a start-up failure).
int runProgram();

} // namespace krum
