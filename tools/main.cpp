// SPDX-License-Identifier: GPL-3.0-or-later
// krumdata: builds the city's data files and pictures from the editable
// sources, checks a built data set, and turns a data set back into sources.

#include "bmp.h"
#include "check.h"
#include "dataset.h"
#include "drawing.h"
#include "mapcheck.h"
#include "pictures.h"
#include "toolenv.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Returns the exit code 1 itself, so a command can end with "return fail(...)" and main passes
// that on as the program's result.
int fail(const QString& message) {
    std::fprintf(stderr, "krumdata: %s\n", qPrintable(message));
    return 1;
}

// Prints the findings, then one line with the counts: on standard output when
// nothing failed, otherwise on standard error with exit code 1.
int report(const QString& what, const std::vector<krumdata::Finding>& findings,
           const krumdata::CheckSummary& summary) {
    int errors = 0, warnings = 0;
    for (const auto& f : findings) {
        std::fprintf(stderr, "%s\n", qPrintable(f.text()));
        // The comparison adds 0 or 1, so one pass prints the findings and counts both severities.
        errors += f.severity == krumdata::Severity::Error;
        warnings += f.severity == krumdata::Severity::Warning;
    }
    // Warnings alone do not fail: 0 errors and 3 warnings go on to the counts below and return 0.
    if (errors)
        return fail(QString("%1: %2, %3")
                        .arg(what, krumdata::counted(errors, "error", "errors"),
                             krumdata::counted(warnings, "warning", "warnings")));
    std::printf(
        "%s, %s, %s\n", qPrintable(krumdata::counted(summary.streets, "street", "streets")),
        qPrintable(krumdata::counted(summary.organisations, "organisation", "organisations")),
        qPrintable(krumdata::counted(warnings, "warning", "warnings")));
    return 0;
}

// Findings about the drawing name its source line.
void pointAtDrawing(std::vector<krumdata::Finding>& findings, const QString& src) {
    for (auto& f : findings)
        if (f.file == krumdata::kDrawingSource && !src.isEmpty()) {
            // For a finding in the drawing, checkMap stores the lettering's source line as the
            // record, so it can be copied as it is. With an empty src the finding keeps its file
            // and record alone.
            f.source = QDir(src).filePath(krumdata::kDrawingSource);
            f.sourceLine = f.record;
        }
}

// Reads every source and reports all that is wrong in them before writing
// anything; then checks what it wrote, naming the source lines.
int build(const QString& src, const QString& out) {
    krumdata::DataSet set;
    krumdata::SourceLines lines;
    krumdata::Drawing drawing;
    std::vector<QString> errors = krumdata::readAllSources(src, set, &lines);
    // Runs even when readAllSources found errors, so one run shows the faults of the drawing
    // together with the others.
    if (auto e = krumdata::readDrawing(src, drawing)) errors.push_back(*e);
    if (!errors.empty()) {
        for (const QString& e : errors)
            std::fprintf(stderr, "%s\n", qPrintable(e));
        return fail(QString("%1: %2 in the sources, nothing written")
                        .arg(src, krumdata::counted(qsizetype(errors.size()), "error", "errors")));
    }
    // The map's lettering needs the fonts. Loading them before the first write means that a
    // failure here leaves OUT untouched.
    if (auto e = krumdata::loadFonts()) return fail(*e);
    // From here on a failure returns at once, and what was already written to OUT stays there.
    if (auto e = krumdata::writeDataFiles(out, set)) return fail(*e);
    const QString pictures = QDir(out).filePath("pictures");
    if (!QDir().mkpath(pictures)) return fail(pictures + ": cannot create the directory");
    for (const auto& pic : krumdata::renderPictures(krumdata::renderMap(set, drawing), set))
        if (auto e = krumdata::writeFile(QDir(pictures).filePath(pic.file),
                                         krumdata::bmpFile(pic.indexed, pic.bits)))
            return fail(*e);
    krumdata::CheckSummary summary;
    // checkDataDir gets the directory and so judges the files as written, while checkMap works on
    // the set and drawing still in memory.
    auto findings = krumdata::checkDataDir(out, &summary);
    for (auto& f : krumdata::checkMap(set, &drawing))
        findings.push_back(f);
    krumdata::locateInSources(findings, lines);
    // Comes after locateInSources, so for findings in the drawing the path and line set here are
    // the ones that stand.
    pointAtDrawing(findings, src);
    return report(out, findings, summary);
}

// With the sources beside, the check also reads the drawing and looks at the
// street names the map writes.
int check(const QString& dir, const QString& src) {
    krumdata::CheckSummary summary;
    auto findings = krumdata::checkDataDir(dir, &summary);
    krumdata::DataSet set;
    // An Error holds a message or nothing, so "!" means the set was read. Otherwise the map checks
    // are skipped and the report rests on the findings of checkDataDir.
    if (!krumdata::readDataFiles(dir, set)) {
        krumdata::Drawing drawing;
        if (!src.isEmpty()) {
            if (auto e = krumdata::readDrawing(src, drawing)) return fail(*e);
            if (auto e = krumdata::loadFonts()) return fail(*e);
        }
        // A null drawing makes checkMap leave out the labels, water, works and district checks;
        // those on streets, organisations and telephone numbers need the set alone.
        for (auto& f : krumdata::checkMap(set, src.isEmpty() ? nullptr : &drawing))
            findings.push_back(f);
        pointAtDrawing(findings, src);
    }
    return report(dir, findings, summary);
}

int dump(const QString& dir, const QString& out) {
    krumdata::DataSet set;
    // The whole set is read before writeSources starts, so an unreadable DIR leaves OUT as it was.
    if (auto e = krumdata::readDataFiles(dir, set)) return fail(*e);
    if (auto e = krumdata::writeSources(out, set)) return fail(*e);
    return 0;
}

// The desktop icon in the layout of an icon theme: OUT/16x16/apps/krum.png
// and the other sizes, OUT/scalable/apps/krum.svg.
int icons(const QString& out) {
    // Gives an error message or nothing, like writeFile. Both returns must have the same type for
    // the lambda's to be deduced, hence the std::optional around the message.
    const auto write = [&](const QString& dir, const QString& name, const QByteArray& bytes) {
        const QString path = QDir(out).filePath(dir);
        if (!QDir().mkpath(path)) return std::optional(path + ": cannot create the directory");
        return krumdata::writeFile(QDir(path).filePath(name), bytes);
    };
    for (const int size : krumdata::kIconSizes) {
        // The picture is encoded in memory first, so a failed encoding is reported before a
        // directory or file is made for that size.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!krumdata::iconPicture(size).save(&buffer, "PNG"))
            return fail(QString("cannot encode the %1 px icon").arg(size));
        // One arg() fills both places: size 16 gives "16x16/apps".
        if (auto e = write(QString("%1x%1/apps").arg(size), "krum.png", png)) return fail(*e);
    }
    if (auto e = write("scalable/apps", "krum.svg", krumdata::iconSvg())) return fail(*e);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Declared before app, so it is constructed first and destroyed last; keep this order.
    const krumdata::ToolEnvironment environment;
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("krumdata");
    QGuiApplication::setApplicationVersion(KRUM_VERSION);

    // The help is our own: Qt's would name the program by its full path and list its own
    // --help-all beside the commands.
    const char* const help =
        "Usage: krumdata [--help | --version] COMMAND DIR...\n\n"
        "The city data toolkit.\n\n"
        "  build SRC OUT   read the sources in SRC, write the seven data files and\n"
        "                  the pictures (OUT/pictures/*.bmp) into OUT, then check them\n"
        "  check DIR [SRC] validate the data files in DIR (and DIR/pictures/map.bmp);\n"
        "                  with the sources SRC, also the street names on the map\n"
        "  dump DIR OUT    write the data files of DIR back as sources into OUT\n"
        "  icons OUT       draw the desktop icon into OUT as an icon theme does:\n"
        "                  OUT/16x16/apps/krum.png ... 256x256, OUT/scalable/apps/krum.svg\n\n"
        "Errors and warnings go to standard error, one a line; a check that finds no\n"
        "error prints the counts of streets, organisations and warnings. The exit\n"
        "code is 0 on success and 1 on any error.\n\n"
        "  -h, --help     print this help and exit\n"
        "  -v, --version  print the version and exit\n";
    QCommandLineParser parser;
    // An ordinary option instead of Qt's addHelpOption, so process() leaves it to the isSet test
    // below, which prints our text.
    const QCommandLineOption helpOption({"h", "help"}, "print this help and exit");
    parser.addOption(helpOption);
    parser.addVersionOption();
    parser.addPositionalArgument("command", "build, check, dump or icons");
    parser.addPositionalArgument("paths", "directories, as the command needs", "DIR...");
    // Handles --version and unknown options itself and exits there, so the code below sees
    // neither.
    parser.process(app);
    if (parser.isSet(helpOption)) {
        std::fputs(help, stdout);
        // The text may still be buffered; flushing here turns a failed write into exit code 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const QStringList args = parser.positionalArguments();
    // value(0) gives an empty string when there are no arguments, which matches no command and
    // ends at the usage message.
    const QString command = args.value(0);
    // The count includes the command word: "build SRC OUT" is 3.
    if (command == "build" && args.size() == 3) return build(args[1], args[2]);
    // Without SRC, value(2) is an empty string, which check takes as having no sources.
    if (command == "check" && (args.size() == 2 || args.size() == 3))
        return check(args[1], args.value(2));
    if (command == "dump" && args.size() == 3) return dump(args[1], args[2]);
    if (command == "icons" && args.size() == 2) return icons(args[1]);
    // Reached by an unknown command and by a wrong number of directories alike.
    return fail("usage: krumdata build SRC OUT | check DIR [SRC] | dump DIR OUT | icons OUT "
                "(see --help)");
}
