#include "Commands.h"

using namespace Qt::StringLiterals;

namespace qensys::cli {

const QList<Command>& allCommands() {
    static const QList<Command> commands = [] {
        QList<Command> all;
        for (const auto& group :
             {backupCommands(), scheduleCommands(), optionsCommands(), dataCommands(), passwordCommands()}) {
            all.append(group);
        }
        for (Command& command : all) {
            command.spec.options.prepend(jsonOption());
            command.spec.options.append(helpOption());
        }
        return all;
    }();
    return commands;
}

OptionSpec helpOption() {
    return {u"help"_s, {}, u"显示此命令的帮助"_s};
}

OptionSpec jsonOption() {
    return {u"json"_s, {}, u"以 JSON 输出结果"_s};
}

OptionSpec yesOption(const QString& help) {
    return {u"yes"_s, {}, help};
}

} // namespace qensys::cli
