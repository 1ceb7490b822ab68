// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace krum {

namespace {

const char* const kUsage =
    "Usage: krum [--help | --version] [Qt's options such as -display NAME]\n";

// After the usage line.
const char* const kHelp =
    "\n"
    "The street map of the city of \xD0\x9A\xD1\x80\xD1\x83\xD0\xBC\xD1\x8C: the plan at four "
    "scales, the streets and\n"
    "organisations of the city, its historical note and telephones.\n"
    "\n"
    "It reads its seven data files, 00001101.gk to 00001108.gk, from the\n"
    "directory of the program and opens its window on the X display named by\n"
    "DISPLAY. It writes no file.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "\n"
    "Qt's own options are understood too: -display NAME, -platform NAME,\n"
    "-style NAME, -reverse and the others of krum(1).\n"
    "Exit status: 0 when the window is closed, 1 when a data file is missing or\n"
    "damaged or the display cannot be opened, 2 for an unknown option.\n";

// Qt's documented options of QGuiApplication and QApplication: those that take a value, and the
// switches. Either may be written with one dash or two.
constexpr std::string_view kQtOptionsWithValue[] = {"platform",      "platformpluginpath",
                                                    "platformtheme", "plugin",
                                                    "qmljsdebugger", "qwindowgeometry",
                                                    "qwindowicon",   "qwindowtitle",
                                                    "session",       "display",
                                                    "geometry",      "name",
                                                    "title",         "style",
                                                    "stylesheet"};
constexpr std::string_view kQtSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

enum class Kind { Unknown, Value, Switch };

// The option's name without its dashes and without "=value".
Kind qtOption(std::string_view arg, bool& valueAttached) {
    if (arg.size() < 2 || arg[0] != '-') return Kind::Unknown;
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    const std::size_t equals = arg.find('=');
    valueAttached = equals != std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    for (const std::string_view o : kQtOptionsWithValue)
        if (name == o) return Kind::Value;
    for (const std::string_view o : kQtSwitches)
        if (name == o && !valueAttached) return Kind::Switch;
    return Kind::Unknown;
}

int usageError(const char* what, const char* arg) {
    std::fprintf(stderr, "krum: %s \"%s\"\n%s", what, arg, kUsage);
    std::fflush(stderr);
    return 2;
}

// Owns copies of everything, because the context's category pointer and the text reference are
// only good during the handler call, while the replay comes later.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage>* held = nullptr;
QByteArray displayName; // from -display, else DISPLAY
bool displayGiven = false;
QByteArray platformName; // from -platform, else QT_QPA_PLATFORM

// What Qt could not start: a platform other than X11 by its name, else the X display.
QByteArray whatFailed() {
    if (!platformName.isEmpty() && !platformName.startsWith("xcb"))
        return "Qt cannot start the platform \"" + platformName + "\"";
    if (!displayGiven) return "cannot open the display: DISPLAY is not set";
    return "cannot open the display \"" + displayName + "\"";
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt's only fatal message while it sets the application up is that no
        // platform plugin could start, that is, that there is no screen to show on.
        std::fprintf(stderr, "krum: %s\n", whatFailed().constData());
        std::fflush(stderr);
        std::_Exit(1); // Qt is half set up: nothing of it may run at exit
    }
    held->append({type, QByteArray(context.category ? context.category : ""), text});
}

} // namespace

std::optional<int> answerCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (arg == "--version") {
            std::printf("krum %s\n", KRUM_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    for (int i = 1; i < argc; ++i) {
        bool valueAttached = false;
        switch (qtOption(argv[i], valueAttached)) {
        case Kind::Value:
            if (!valueAttached && ++i == argc) return usageError("no value after", argv[i - 1]);
            break;
        case Kind::Switch:
            break;
        case Kind::Unknown:
            return usageError(argv[i][0] == '-' ? "unknown option" : "unexpected argument",
                              argv[i]);
        }
    }
    return std::nullopt;
}

DisplayOpening::DisplayOpening(int argc, char** argv) {
    displayGiven = qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY");
    displayName = qgetenv("DISPLAY");
    platformName = qgetenv("QT_QPA_PLATFORM");
    // The command line has passed answerCommandLine: a value follows each of these.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-display" || arg == "--display") {
            displayName = argv[i + 1];
            displayGiven = true;
        } else if (arg == "-platform" || arg == "--platform") {
            platformName = argv[i + 1];
        }
    }
    held = new QList<HeldMessage>;
    previousHandler = qInstallMessageHandler(holdMessage);
}

DisplayOpening::~DisplayOpening() {
    // Restored before the replay, so that the messages reach the earlier handler instead of being
    // held again.
    qInstallMessageHandler(previousHandler);
    const QList<HeldMessage> messages = std::move(*held);
    delete held;
    held = nullptr;
    for (const HeldMessage& m : messages) {
        // File, line and function were not kept, hence the nulls and 0.
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

} // namespace krum
