/*
 * Renders a command's help and splits its words by the same CommandSyntax, so help and parsing
 * accept the same options. parse sorts words into flags, valued options and positionals. It raises
 * UsageError for an unknown option, a value given to a flag, a missing value or a wrong positional
 * count.
 */
#include "CliArguments.h"

using namespace Qt::StringLiterals;

namespace qensys::cli {

QString CommandSyntax::helpText() const {
    QString text =
        u"用法: qensys [--db FILE | --odbc CONNECTION | --odbc-file FILE] [--app-dir DIR] %1%2%3\n\n%4\n"_s
            .arg(name, options.isEmpty() ? QString() : u" [选项]"_s,
                 arguments.isEmpty() ? QString() : u" "_s + arguments, summary);
    if (!options.isEmpty()) {
        text += u"\n选项:\n"_s;
        for (const OptionSyntax& option : options) {
            const QString left = u"  --"_s + option.name +
                                 (option.valueName.isEmpty() ? QString() : u" "_s + option.valueName);
            // leftJustified pads to 24 columns but does not cut, so a longer option column pushes
            // its help text further right.
            text += left.leftJustified(24) + u" "_s + option.help + u"\n"_s;
        }
    }
    return text;
}

ParsedArguments ParsedArguments::parse(const CommandSyntax& syntax, const QStringList& arguments) {
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // The first bare "--" ends option parsing and is dropped, while a later "--" is kept as a
        // positional. Words with a single dash, such as "-" or "-x", are always positional.
        if (optionsEnded || !argument.startsWith(u"--"_s) || argument == u"--"_s) {
            if (argument == u"--"_s && !optionsEnded) {
                optionsEnded = true;
            } else {
                parsed.m_positional.append(argument);
            }
            continue;
        }
        const qsizetype equals = argument.indexOf(u'=');
        // Only the first '=' splits: for "--to=a=b", equals is 4, the name is mid(2, 2) = "to" and
        // the value is "a=b".
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        const auto option = std::find_if(syntax.options.cbegin(), syntax.options.cend(),
                                         [&name](const OptionSyntax& known) { return known.name == name; });
        if (option == syntax.options.cend()) {
            throw UsageError(u"qensys %1 没有选项 --%2 (见 qensys %1 --help)"_s.arg(syntax.name, name));
        }
        if (option->valueName.isEmpty()) {
            if (equals >= 0) {
                throw UsageError(u"选项 --%1 不带值"_s.arg(name));
            }
            parsed.m_flags.insert(name);
        } else if (equals >= 0) {
            parsed.m_values.insert(name, argument.mid(equals + 1));
        } else if (i + 1 < arguments.size()) {
            // The next word is taken as the value even if it starts with "--", so "--to --force"
            // sets to to "--force".
            parsed.m_values.insert(name, arguments.at(++i));
        } else {
            throw UsageError(u"选项 --%1 需要 %2"_s.arg(name, option->valueName));
        }
    }
    // --help skips the count check, so "restore --help" works without FILE.
    if (parsed.isSet(u"help"_s)) {
        return parsed;
    }
    const auto count = parsed.m_positional.size();
    // Example: restore has minimum and maximum 1, so zero positionals reports the missing FILE and
    // two report the last word as extra.
    if (count < syntax.minArguments || count > syntax.maxArguments) {
        if (count < syntax.minArguments) {
            throw UsageError(
                u"qensys %1 缺少参数 %2 (见 qensys %1 --help)"_s.arg(syntax.name, syntax.arguments));
        }
        // With secretArguments the extra word is left out of the message.
        throw UsageError(syntax.secretArguments
                             ? u"qensys %1 多余的参数 (见 qensys %1 --help)"_s.arg(syntax.name)
                             : u"qensys %1 多余的参数 %2 (见 qensys %1 --help)"_s.arg(
                                   syntax.name, parsed.m_positional.last()));
    }
    return parsed;
}

} // namespace qensys::cli
