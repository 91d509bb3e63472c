/*
 * Implements the options get, set, export and import commands. get and export read the current
 * Options from the database. set and import pass name and text pairs to OptionsEditor::apply and
 * report the stored pairs it returns.
 */
#include "CliSession.h"
#include "Commands.h"
#include "OptionsDocument.h"
#include "Output.h"
#include "options/Options.h"
#include "options/OptionsEditor.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace qensys::cli {

namespace {

// The options as stored in the database now.
std::unique_ptr<Options> readOptions() {
    auto options = std::make_unique<Options>();
    options->ReadOptions();
    return options;
}

QJsonObject asJson(const Options& options) {
    QJsonObject all;
    // Export and listing without names follow the order of storedNames.
    for (const QString& name : Options::storedNames()) {
        all.insert(name, options.textOf(name));
    }
    return all;
}

void get(CommandContext& context) {
    const auto options = readOptions();
    // Without names every stored option is shown, and the syntax allows up to 1000 names.
    const QStringList names =
        context.arguments.positional().isEmpty() ? Options::storedNames() : context.arguments.positional();
    for (const QString& name : names) {
        const QString value = options->textOf(name);
        context.output.set(name, value);
        // A single name prints the bare value, while several print name=value lines.
        context.output.line(names.size() == 1 ? value : name + u'=' + value);
    }
}

void set(CommandContext& context) {
    // Exactly two positionals exist because the syntax sets both minimum and maximum to 2.
    const auto stored =
        OptionsEditor::apply({{context.arguments.positional().at(0), context.arguments.positional().at(1)}});
    const auto& [name, text] = stored.constFirst();
    // What is reported is the text apply returned, not the typed value.
    context.output.set(name, text);
    context.output.line(name + u'=' + text);
}

void exportOptions(CommandContext& context) {
    const QJsonObject all = asJson(*readOptions());
    // Each option is also set as its own output key, while text output gets the whole indented
    // document.
    for (auto member = all.begin(); member != all.end(); ++member) {
        context.output.set(member.key(), member.value());
    }
    context.output.line(QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented)).trimmed());
}

void importOptions(CommandContext& context) {
    const auto stored = OptionsEditor::apply(
        OptionsDocument::members(OptionsDocument::read(context.arguments.positional().value(0))));
    context.output.set(u"imported"_s, static_cast<int>(stored.size()));
    context.output.line(u"已导入 %1 个系统选项。"_s.arg(stored.size()));
}

} // namespace

QList<Command> optionsCommands() {
    return {
        {{u"options get"_s, u"[NAME...]"_s, u"显示系统选项的值,不带名称时显示全部。"_s, {}, 0, 1000}, get},
        {{u"options set"_s,
          u"NAME VALUE"_s,
          u"修改一个系统选项,与设置对话框相同的转换和检查,在一个事务中保存。"_s,
          {},
          2,
          2},
         set},
        {{u"options export"_s, {}, u"以 JSON 输出全部系统选项。"_s, {}, 0, 0}, exportOptions},
        {{u"options import"_s,
          u"[FILE]"_s,
          u"从 JSON 文件(不带 FILE 或为 - 时从标准输入,最多 %1 MB)导入系统选项,全部检查通过后在一个事务中保存。"_s
              .arg(OptionsDocument::MaxMegabytes),
          {},
          0,
          1},
         importOptions},
    };
}

} // namespace qensys::cli
