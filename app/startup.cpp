#include "startup.h"

#include "errorbox.h"
#include "sd_55.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

namespace krum {

namespace {

const QString kApplicationTitle = QStringLiteral("КРУМЬ'96");
const QString kFailureCaption = QStringLiteral("Application Error");

void reportToUser(const QString& text) {
    // A terminal or a script sees the cause too.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    platform::showErrorBox(nullptr, kFailureCaption, text);
}

} // namespace

QString startupFailureText(const Failure& failure) {
    const QString cause = QString::fromStdString(failure.message) + QLatin1Char('.');
    if (failure.path.empty())
        return QStringLiteral("The map cannot start: ") + cause;
    return QStringLiteral("The map cannot read its data file %1: ")
               .arg(QString::fromLocal8Bit(failure.path.c_str())) +
           cause;
}

Startup::Startup(StartupEnvironment env) : env_(std::move(env)) {
    if (!env_.reportFailure)
        env_.reportFailure = reportToUser;
}

Startup::~Startup() = default;

bool Startup::fail(const Failure& failure) {
    env_.reportFailure(startupFailureText(failure));
    return false;
}

bool Startup::prepare() {
    state_ = SharedState{};
    state_.ExeDir = env_.exeDir.empty() ? programDir() : env_.exeDir;
    state_.MapScale = 1.0;

    IoResult failure;
    db_ = loadMapDatabase(state_.ExeDir, failure);
    if (failure)
        return fail(*failure);

    // Window set-up.
    QApplication::setApplicationName(kApplicationTitle);
    mainWindow_ = std::make_unique<TSDIAppForm>(*db_, state_);

    buildStreetGrid(db_->Streets, db_->StreetGrid, [] { QCoreApplication::processEvents(); });

    // Presentation.
    mainWindow_->But_1000Click(nullptr);
    return true;
}

int Startup::exec() {
    mainWindow_->showMaximized();
    QObject::connect(qApp, &QApplication::lastWindowClosed, qApp, &QApplication::quit);
    const int code = QApplication::exec();
    mainWindow_.reset();
    db_.reset();
    return code;
}

int runProgram() {
    Startup startup;
    if (!startup.prepare())
        return 1;
    return startup.exec();
}

} // namespace krum
