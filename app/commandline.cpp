// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace krum {

namespace {

const char* const kHelp =
    "Usage: krum [--help | --version]\n"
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
    "Qt's own options (-display NAME, -platform NAME, ...) are understood too.\n"
    "Exit status: 0 when the window is closed, 1 when a data file is missing or\n"
    "damaged or the display cannot be opened. See krum(1).\n";

// Owns copies of everything, because the context's category pointer and the text reference are
// only good during the handler call, while the replay comes later.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
// At file level because a Qt message handler is a plain function with no user data. Non-null only
// while a DisplayOpening lives, so two must not overlap.
QList<HeldMessage>* held = nullptr;
QByteArray displayName; // from -display, else DISPLAY
bool displayGiven = false;

// Which display Qt tried: its platform and, for X11, the display's name.
QByteArray whichDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // QT_QPA_PLATFORM=offscreen gives: cannot open the display of the platform "offscreen". Unset,
    // or starting with xcb, it falls through to the X display's name.
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return " of the platform \"" + platform + "\"";
    if (!displayGiven) return ": DISPLAY is not set";
    return " \"" + displayName + "\"";
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt's only fatal message while it sets the application up is that no
        // platform plugin could start, that is, that there is no screen to show on.
        std::fprintf(stderr, "krum: cannot open the display%s\n", whichDisplay().constData());
        // _Exit need not flush stdio buffers, so the line is pushed out first.
        std::fflush(stderr);
        std::_Exit(1); // Qt is half set up: nothing of it may run at exit
    }
    held->append({type, QByteArray(context.category ? context.category : ""), text});
}

} // namespace

std::optional<int> answerInformationOptions(int argc, char** argv) {
    // The first match wins: "--version --help" prints only the version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            // The flush brings out a failed write, to a full disk for example, as exit code 1.
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("krum %s\n", KRUM_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    return std::nullopt;
}

DisplayOpening::DisplayOpening(int argc, char** argv) {
    displayGiven = qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY");
    displayName = qgetenv("DISPLAY");
    // Stopping one short ignores a trailing -display without a value. A later option replaces an
    // earlier one, and either overrides DISPLAY.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0) {
            displayName = argv[i + 1];
            displayGiven = true;
        }
    // Must exist before the handler is installed, since holdMessage appends to it unchecked.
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
