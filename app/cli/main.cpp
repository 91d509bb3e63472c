// qensys: the maintenance actions of the component from a shell, for cron, scripts and remote
// shells. Parses, calls the same logic classes as the dialogs, prints, and exits 0 on success.
#include "CliArguments.h"
#include "CliSession.h"
#include "Commands.h"
#include "Output.h"
#include "Terminal.h"
#include "TerminalMessages.h"
#include "platform/error/ComError.h"
#include "platform/ui/Interaction.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace qensys;
using namespace qensys::cli;

namespace {

// Default exit codes; once a command is recognised, its own wrongUsageExit and failedExit replace
// them in main's catch blocks.
constexpr int Failed = 1;
constexpr int WrongUsage = 2;

// Built on first call and shared: parse() reads its options to tell which global options take a
// value, checkGlobals() walks them for empty values, and globalHelp() starts from its help text.
const CommandSyntax& globalSyntax() {
    static const CommandSyntax syntax{
        u"COMMAND"_s,
        u"[参数]"_s,
        u"系统维护的命令行。命令:\n"_s,
        {{u"db"_s, u"FILE"_s, u"嵌入式数据库文件,必须已存在;默认为演示程序的示例数据库(首次使用时创建)"_s},
         {u"create-sample"_s, {}, u"与 --db 一起使用:文件不存在时在该处创建示例数据库"_s},
         {u"odbc"_s, u"CONNECTION"_s,
          u"SQL Server 的 ODBC 连接字符串,代替 --db;写 - 时从标准输入读取(命令行上的密码其他用户都能看到)"_s},
         {u"odbc-file"_s, u"FILE"_s, u"从文件读取 ODBC 连接字符串;文件只能由其所有者读写(chmod 600)"_s},
         {u"app-dir"_s, u"DIR"_s, u"应用程序文件夹(Setting.ini 所在);默认与演示程序相同"_s},
         {u"operator"_s, u"USERNO"_s, u"操作员编号,默认 0001"_s},
         jsonOption(),
         helpOption(),
         {u"version"_s, {}, u"显示版本"_s}},
        0,
        1000};
    return syntax;
}

// Inserts one line per command just before the "\n选项:" heading, in allCommands() order. Each line
// pads "name arguments" to 24 columns and keeps the summary only up to its first ';' and then its
// first '。'; e.g. "备份数据库;写入文件。" becomes "备份数据库".
QString globalHelp() {
    QString text = globalSyntax().helpText();
    for (const Command& command : allCommands()) {
        text.insert(text.indexOf(u"\n选项:"_s),
                    u"  "_s + (command.syntax.name + u" "_s + command.syntax.arguments).leftJustified(24) +
                        u" "_s + command.syntax.summary.section(u';', 0, 0).section(u'。', 0, 0) + u"\n"_s);
    }
    return text + u"\n每个命令的帮助: qensys COMMAND --help\n"_s;
}

// The global options come before the command; the command is one word or, for a group, two.
struct Invocation {
    ParsedArguments global;
    const Command* command = nullptr;
    QStringList commandArguments;
};

// Global options are taken only while arguments start with "--". An option the global syntax lists
// with a value name also swallows the next argument whatever it looks like, e.g. "--db --json"
// makes "--json" the file. A "--name=value" spelling does not equal "--name", so it takes no extra
// argument.
Invocation parse(const QStringList& arguments) {
    qsizetype first = 0;
    QStringList globals;
    while (first < arguments.size() && arguments.at(first).startsWith(u"--"_s)) {
        globals.append(arguments.at(first));
        const QString& option = arguments.at(first++);
        const QList<OptionSyntax>& options = globalSyntax().options;
        const bool takesValue =
            std::any_of(options.cbegin(), options.cend(), [&option](const OptionSyntax& known) {
                return !known.valueName.isEmpty() && option == u"--"_s + known.name;
            });
        if (takesValue && first < arguments.size()) {
            globals.append(arguments.at(first++));
        }
    }
    // ParsedArguments sees only the leading "--" words and their values, never the command's
    // arguments.
    Invocation invocation{ParsedArguments::parse(globalSyntax(), globals), nullptr, {}};
    const QStringList rest = arguments.mid(first);
    // The first command whose name words prefix the rest wins; a two-word group command matches
    // only when both words are present.
    for (const Command& command : allCommands()) {
        const QStringList words = command.syntax.name.split(u' ');
        if (rest.mid(0, words.size()) == words) {
            invocation.command = &command;
            invocation.commandArguments = rest.mid(words.size());
            return invocation;
        }
    }
    // No command matched. With nothing left, or with --help, a null command is returned and main
    // prints the global help. Otherwise a first word that begins some command names is reported as
    // a group, listing the full names it needs.
    if (!rest.isEmpty() && !invocation.global.isSet(u"help"_s)) {
        QStringList group;
        for (const Command& command : allCommands()) {
            if (command.syntax.name.section(u' ', 0, 0) == rest.constFirst()) {
                group.append(command.syntax.name);
            }
        }
        throw UsageError(group.isEmpty() ? u"没有命令 %1 (见 qensys --help)"_s.arg(rest.constFirst())
                                         : u"%1 后面需要: %2"_s.arg(rest.constFirst(), group.join(u", "_s)));
    }
    return invocation;
}

// Called only after help has been handled, so a help request still prints even when these checks
// would reject the globals.
void checkGlobals(const ParsedArguments& global) {
    // An empty value (a script's unset variable) names nothing: it is not the default.
    for (const OptionSyntax& option : globalSyntax().options) {
        if (!option.valueName.isEmpty() && global.isSet(option.name) && global.value(option.name).isEmpty()) {
            throw UsageError(u"选项 --%1 需要 %2"_s.arg(option.name, option.valueName));
        }
    }
    // At most one database source; e.g. --db together with --odbc-file is rejected before any
    // connection is tried.
    const QStringList databaseOptions{u"db"_s, u"odbc"_s, u"odbc-file"_s};
    if (std::count_if(databaseOptions.cbegin(), databaseOptions.cend(),
                      [&global](const QString& name) { return global.isSet(name); }) > 1) {
        throw UsageError(u"--db、--odbc 和 --odbc-file 只能使用其中一个"_s);
    }
    if (global.isSet(u"create-sample"_s) && (global.isSet(u"odbc"_s) || global.isSet(u"odbc-file"_s))) {
        throw UsageError(u"--create-sample 只用于嵌入式数据库"_s);
    }
}

// simplified() collapses newlines and repeated spaces, so a multi-line error stays one line;
// Terminal::visible is applied only to the standard-error copy, while the JSON on standard output
// holds the simplified text itself.
void fail(const QString& message, bool json) {
    const QString oneLine = message.simplified();
    std::fprintf(stderr, "qensys: %s\n", Terminal::visible(oneLine).toUtf8().constData());
    if (json) {
        std::fprintf(stdout, "%s\n", QJsonDocument(QJsonObject{{u"error"_s, oneLine}}).toJson().constData());
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"qensys"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QENSYS_VERSION));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // A first guess from a literal "--json" anywhere, so an error raised while parsing is still
    // reported as JSON; after parsing it is recomputed from the parsed global and command options.
    bool json = arguments.contains(u"--json"_s);
    int wrongUsage = WrongUsage;
    int failed = Failed;
    try {
        const Invocation invocation = parse(arguments);
        if (invocation.command != nullptr) {
            wrongUsage = invocation.command->wrongUsageExit;
            failed = invocation.command->failedExit;
        }
        if (invocation.global.isSet(u"version"_s)) {
            std::printf("qensys %s\n", QENSYS_VERSION);
            return 0;
        }
        if (invocation.command == nullptr) {
            std::printf("%s", globalHelp().toUtf8().constData());
            // With no arguments at all the help is printed with WrongUsage (2); with only global
            // options or --help it exits 0.
            return arguments.isEmpty() ? WrongUsage : 0;
        }
        const ParsedArguments commandArguments =
            ParsedArguments::parse(invocation.command->syntax, invocation.commandArguments);
        // --help given before or after the command word prints the command's own help rather than
        // the global one.
        if (commandArguments.isSet(u"help"_s) || invocation.global.isSet(u"help"_s)) {
            std::printf("%s", invocation.command->syntax.helpText().toUtf8().constData());
            return 0;
        }
        checkGlobals(invocation.global);
        json = invocation.global.isSet(u"json"_s) || commandArguments.isSet(u"json"_s);
        SessionOptions options = SessionOptions::fromArguments(invocation.global);
        // chooseDatabase, where a command has one, may adjust the session options from the
        // command's arguments before the session exists.
        if (invocation.command->chooseDatabase) {
            invocation.command->chooseDatabase(commandArguments, options);
        }
        // Installed before the session opens and the command runs, so any message box either
        // raises goes to the terminal; --yes is read from the command's options, not the global
        // ones.
        Interaction::setMessages(std::make_unique<TerminalMessages>(commandArguments.isSet(u"yes"_s)));
        CliSession session(options);
        if (invocation.command->opensDatabase) {
            session.open();
        }
        Output output(json);
        CommandContext context{session, commandArguments, output};
        // The command sets context.exitCode; output.finish() is reached only when run() returns
        // normally, so after a throw only the error is printed.
        invocation.command->run(context);
        output.finish();
        return context.exitCode;
    } catch (const UsageError& error) {
        fail(error.message(), json);
        return wrongUsage;
    } catch (const ComError& error) {
        fail(error.description(), json);
        return failed;
    } catch (const std::exception& error) {
        // The library's words (std::bad_alloc) are no message for the user.
        const FailureReason reason = FailureReason::ofException(error);
        // A reason FailureReason recognises is reported in its own sentence; any other exception
        // gets the generic internal-error text.
        fail(reason.known() ? reason.sentence() : u"程序内部错误"_s, json);
        return failed;
    }
}
