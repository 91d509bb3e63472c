#include "CliSession.h"
#include "Commands.h"
#include "Output.h"
#include "options/Options.h"
#include "options/OptionsEditor.h"
#include "platform/error/ComError.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <iostream>
#include <iterator>

using namespace Qt::StringLiterals;

namespace qensys::cli {

namespace {

const QString Source = u"options"_s;

// The options as stored in the database now.
std::unique_ptr<Options> readOptions() {
    auto options = std::make_unique<Options>();
    options->ReadOptions();
    return options;
}

QJsonObject asJson(const Options& options) {
    QJsonObject all;
    for (const QString& name : Options::storedNames()) {
        all.insert(name, options.textOf(name));
    }
    return all;
}

void get(CommandContext& context) {
    const auto options = readOptions();
    const QStringList names =
        context.arguments.positional().isEmpty() ? Options::storedNames() : context.arguments.positional();
    for (const QString& name : names) {
        const QString value = options->textOf(name);
        context.output.set(name, value);
        context.output.line(names.size() == 1 ? value : name + u'=' + value);
    }
}

void set(CommandContext& context) {
    const QString name = context.arguments.positional().at(0);
    const QString value = context.arguments.positional().at(1);
    const auto options = readOptions();
    OptionsEditor(*options).apply({{name, value}});
    const QString stored = options->textOf(name);
    context.output.set(name, stored);
    context.output.line(name + u'=' + stored);
}

void exportOptions(CommandContext& context) {
    const QJsonObject all = asJson(*readOptions());
    for (auto member = all.begin(); member != all.end(); ++member) {
        context.output.set(member.key(), member.value());
    }
    context.output.line(QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented)).trimmed());
}

QByteArray readInput(const QString& file) {
    if (file.isEmpty() || file == u"-"_s) {
        return QByteArray::fromStdString(
            std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()));
    }
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        const FailureReason reason = FailureReason::ofWords(input.errorString());
        throw ComError(ErrorNumber::Application, u"无法读取文件 %1: %2"_s.arg(file, reason.sentence()), Source,
                       reason);
    }
    return input.readAll();
}

QString valueText(const QString& name, const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"True"_s : u"False"_s;
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        throw ComError(ErrorNumber::Application, u"系统选项 %1 的值必须是文字、数字或 true/false"_s.arg(name),
                       Source);
    }
}

void importOptions(CommandContext& context) {
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(readInput(context.arguments.positional().value(0)), &error);
    if (error.error != QJsonParseError::NoError) {
        const FailureReason reason = FailureReason::ofJson(error);
        throw ComError(ErrorNumber::Application, u"不是系统选项的 JSON 对象: %1"_s.arg(reason.sentence()), Source,
                       reason);
    }
    if (!document.isObject()) {
        throw ComError(ErrorNumber::Application, u"不是系统选项的 JSON 对象: 需要 {\"名称\": 值, ...}"_s, Source);
    }
    QMap<QString, QString> values;
    const QJsonObject object = document.object();
    for (auto member = object.begin(); member != object.end(); ++member) {
        values.insert(member.key(), valueText(member.key(), member.value()));
    }
    const auto options = readOptions();
    OptionsEditor(*options).apply(values);
    context.output.set(u"imported"_s, static_cast<int>(values.size()));
    context.output.line(u"已导入 %1 个系统选项。"_s.arg(values.size()));
}

} // namespace

QList<Command> optionsCommands() {
    return {
        {{u"options get"_s, u"[NAME...]"_s, u"显示系统选项的值，不带名称时显示全部。"_s, {}, 0, 1000}, get},
        {{u"options set"_s,
          u"NAME VALUE"_s,
          u"修改一个系统选项，与设置对话框相同的转换和检查，在一个事务中保存。"_s,
          {},
          2,
          2},
         set},
        {{u"options export"_s, {}, u"以 JSON 输出全部系统选项。"_s, {}, 0, 0}, exportOptions},
        {{u"options import"_s,
          u"[FILE]"_s,
          u"从 JSON 文件(不带 FILE 或为 - 时从标准输入)导入系统选项，全部检查通过后在一个事务中保存。"_s,
          {},
          0,
          1},
         importOptions},
    };
}

} // namespace qensys::cli
