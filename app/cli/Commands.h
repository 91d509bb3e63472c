#pragma once

#include "CliArguments.h"

#include <functional>

namespace qensys::cli {

class CliSession;
class Output;

struct CommandContext {
    CliSession& session;
    const ParsedArguments& arguments;
    Output& output;
};

// A command: what it takes, and what it does. Failures raise (ComError in the system's words,
// UsageError for a wrong command line).
struct Command {
    CommandSyntax syntax;
    std::function<void(CommandContext&)> run;
};

QList<Command> backupCommands();
QList<Command> scheduleCommands();
QList<Command> optionsCommands();
QList<Command> dataCommands();
QList<Command> passwordCommands();

// Every command, in the order the help lists them.
const QList<Command>& allCommands();

// The options every command takes.
OptionSyntax helpOption();
OptionSyntax jsonOption();
OptionSyntax yesOption(const QString& help);

} // namespace qensys::cli
