/*
 * Turns the demo host's arguments into a HostCommandLine, and on any misuse prints a message on
 * standard error and exits with status 2. parse() declares the options to QCommandLineParser,
 * which handles --help and --version itself. It then checks positional arguments, conflicts and
 * empty values before copying each value. Numeric options pass through integerOption for range
 * checks. screenshotsRequested scans raw argv, because it runs before any parser or application
 * exists.
 */
#include "HostCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace qensys::host {

using namespace Qt::StringLiterals;

namespace {

// Exits without unwinding, so no code after a call runs; status 2 matches the command-line tool's
// wrong-usage code.
[[noreturn]] void usageError(const QString& text) {
    std::fprintf(stderr, "qensys-host: %s\n", qPrintable(text));
    std::exit(2);
}

// Reads the text as a 64-bit integer and rejects non-numbers or values outside [lowest, highest].
// E.g. --language 40000 against the qint16 range -32768..32767 is rejected before the narrowing
// cast, so the value never wraps.
qint32 integerOption(const QCommandLineParser& parser, const QString& name, qint64 lowest, qint64 highest) {
    bool ok = false;
    const qint64 value = parser.value(name).toLongLong(&ok);
    if (!ok || value < lowest || value > highest) {
        usageError(u"--%1 needs a whole number from %2 to %3"_s.arg(name).arg(lowest).arg(highest));
    }
    return static_cast<qint32>(value);
}

} // namespace

HostCommandLine HostCommandLine::parse(const QCoreApplication& app) {
    HostCommandLine result;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Demo host of the system-maintenance component: opens a database, creates System and Options "
        "through the component's class factory and opens every maintenance dialog from the menu 系统维护."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    // The operator default comes from result.operatorNo ("0001"). The language and soft-type
    // defaults are text that integerOption parses like user input.
    parser.addOptions({
        {u"db"_s, u"Embedded database file; it must exist (see --create-sample)."_s, u"FILE"_s},
        {u"create-sample"_s, u"With --db: create the sample database in FILE when it does not exist."_s},
        {u"odbc"_s, u"ODBC connection string of a SQL Server database, instead of --db."_s, u"CONNECTION"_s},
        {u"screenshots"_s, u"Run offscreen and save screenshots of the window and every dialog into DIR."_s,
         u"DIR"_s},
        {u"operator"_s, u"User number of the operator."_s, u"USERNO"_s, result.operatorNo},
        {u"language"_s, u"Interface language number (1 Chinese, 2 English)."_s, u"N"_s, u"1"_s},
        {u"soft-type"_s, u"Product variant handed to the component."_s, u"N"_s, u"6"_s},
        {u"registry"_s, u"Component registry file."_s, u"FILE"_s},
    });
    // process() itself prints and exits on --help, --version or an unknown option.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        usageError(u"unexpected argument %1 (see --help)"_s.arg(parser.positionalArguments().constFirst()));
    }
    // The conflict is checked before empty values, so "--db '' --odbc x" reports the conflict.
    if (parser.isSet(u"db"_s) && parser.isSet(u"odbc"_s)) {
        usageError(u"--db and --odbc exclude each other"_s);
    }
    // An empty name (a script's unset variable) is not the sample database.
    for (const auto& [name, valueName] :
         {std::pair{u"db"_s, u"FILE"_s}, std::pair{u"odbc"_s, u"CONNECTION"_s}}) {
        // isSet with an empty value means the option was written explicitly with nothing after it.
        if (parser.isSet(name) && parser.value(name).isEmpty()) {
            usageError(u"选项 --%1 需要 %2"_s.arg(name, valueName));
        }
    }
    if (parser.isSet(u"create-sample"_s) && parser.isSet(u"odbc"_s)) {
        usageError(u"--create-sample 只用于嵌入式数据库"_s);
    }
    result.databaseFile = parser.value(u"db"_s);
    result.createSample = parser.isSet(u"create-sample"_s);
    result.odbcConnection = parser.value(u"odbc"_s);
    result.screenshotFolder = parser.value(u"screenshots"_s);
    // Without --operator, value() returns the default declared above, so operatorNo stays "0001".
    result.operatorNo = parser.value(u"operator"_s);
    result.language = static_cast<qint16>(integerOption(
        parser, u"language"_s, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
    result.softType = integerOption(parser, u"soft-type"_s, std::numeric_limits<qint32>::min(),
                                    std::numeric_limits<qint32>::max());
    result.registryFile = parser.value(u"registry"_s);
    return result;
}

// Compares argv as bytes, since no QCoreApplication exists yet to decode it; only "--screenshots"
// and "--screenshots=DIR" count.
bool screenshotsRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--screenshots" || argument.startsWith("--screenshots=")) {
            return true;
        }
    }
    return false;
}

} // namespace qensys::host
