/*
 * Collects every command group into one list in help order. It adds --json first and --help last
 * to each command's options, so every command accepts them.
 */
#include "Commands.h"

using namespace Qt::StringLiterals;

namespace qensys::cli {

const QList<Command>& allCommands() {
    // The list is built once, on the first call, and then shared.
    static const QList<Command> commands = [] {
        QList<Command> all;
        for (const auto& group : {backupCommands(), scheduleCommands(), statusCommands(), optionsCommands(),
                                  dataCommands(), passwordCommands()}) {
            all.append(group);
        }
        for (Command& command : all) {
            command.syntax.options.prepend(jsonOption());
            command.syntax.options.append(helpOption());
        }
        return all;
    }();
    return commands;
}

OptionSyntax helpOption() {
    return {u"help"_s, {}, u"显示此命令的帮助"_s};
}

OptionSyntax jsonOption() {
    return {u"json"_s, {}, u"以 JSON 输出结果"_s};
}

OptionSyntax yesOption(const QString& help) {
    return {u"yes"_s, {}, help};
}

} // namespace qensys::cli
