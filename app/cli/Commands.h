#pragma once

#include "CliArguments.h"
#include "CliSession.h"

#include <functional>

namespace qensys::cli {

class Output;

struct CommandContext {
    CliSession& session;
    const ParsedArguments& arguments;
    Output& output;
    // What the program exits with when the command ends without raising.
    int exitCode = 0;
};

// A command: what it takes, and what it does. Failures raise (ComError in the system's words,
// UsageError for a wrong command line).
struct Command {
    CommandSyntax syntax;
    std::function<void(CommandContext&)> run;
    // Whether the database is opened before run; a command that does not need it, or must
    // report its absence its own way, opens it itself.
    bool opensDatabase = true;
    // For a command that names its database itself: sets it in the options before it is opened.
    std::function<void(const ParsedArguments& arguments, SessionOptions& options)> chooseDatabase{};
    // The exit code of a wrong command line and of a failure. A monitoring check reads 1 and 2 as
    // a warning and a critical state, so its command ends with 3, "cannot tell", for both.
    int wrongUsageExit = 2;
    int failedExit = 1;
};

QList<Command> backupCommands();
QList<Command> scheduleCommands();
QList<Command> optionsCommands();
QList<Command> dataCommands();
QList<Command> passwordCommands();
QList<Command> statusCommands();

// Every command, in the order the help lists them.
const QList<Command>& allCommands();

// The options every command takes.
OptionSyntax helpOption();
OptionSyntax jsonOption();
OptionSyntax yesOption(const QString& help);

} // namespace qensys::cli
