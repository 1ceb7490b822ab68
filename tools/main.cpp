// krumdata: builds the city's data files and pictures from the editable
// sources, checks a built data set, and turns a data set back into sources.

#include "bmp.h"
#include "check.h"
#include "dataset.h"
#include "drawing.h"
#include "pictures.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "krumdata: %s\n", qPrintable(message));
    return 1;
}

int build(const QString& src, const QString& out) {
    krumdata::DataSet set;
    krumdata::Drawing drawing;
    if (auto e = krumdata::readSources(src, set)) return fail(*e);
    if (auto e = krumdata::readDrawing(src, drawing)) return fail(*e);
    if (auto e = krumdata::loadFonts()) return fail(*e);
    if (auto e = krumdata::writeDataFiles(out, set)) return fail(*e);
    const QString pictures = QDir(out).filePath("pictures");
    if (!QDir().mkpath(pictures)) return fail(pictures + ": cannot create the directory");
    for (const auto& pic : krumdata::renderPictures(krumdata::renderMap(set, drawing), set))
        if (auto e = krumdata::writeFile(QDir(pictures).filePath(pic.file),
                                         krumdata::bmpFile(pic.indexed, pic.bits)))
            return fail(*e);
    return 0;
}

int check(const QString& dir) {
    int errors = 0;
    for (const auto& f : krumdata::checkDataDir(dir)) {
        std::fprintf(stderr, "%s\n", qPrintable(f.text()));
        errors += f.error;
    }
    if (errors) return fail(QString("%1: %2 errors").arg(dir).arg(errors));
    return 0;
}

int dump(const QString& dir, const QString& out) {
    krumdata::DataSet set;
    if (auto e = krumdata::readDataFiles(dir, set)) return fail(*e);
    if (auto e = krumdata::writeSources(out, set)) return fail(*e);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Drawing needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("krumdata");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "The city data toolkit.\n\n"
        "  build SRC OUT   read the sources in SRC, write the seven data files and\n"
        "                  the pictures (OUT/pictures/*.bmp) into OUT\n"
        "  check DIR       validate the data files in DIR (and DIR/pictures/map.bmp)\n"
        "  dump DIR OUT    write the data files of DIR back as sources into OUT");
    parser.addHelpOption();
    parser.addPositionalArgument("command", "build, check or dump");
    parser.addPositionalArgument("paths", "directories, as the command needs", "DIR...");
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    if (command == "build" && args.size() == 3) return build(args[1], args[2]);
    if (command == "check" && args.size() == 2) return check(args[1]);
    if (command == "dump" && args.size() == 3) return dump(args[1], args[2]);
    return fail("usage: krumdata build SRC OUT | check DIR | dump DIR OUT (see --help)");
}
