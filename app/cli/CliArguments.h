#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace qensys::cli {

// A command line the program cannot take; the message goes to the user as it is.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// An option of a command: a flag when valueName is empty.
struct OptionSyntax {
    QString name; // without the leading "--"
    QString valueName;
    QString help;
};

// What a command accepts, and its help.
struct CommandSyntax {
    QString name;      // one or two words: "backup", "schedule show"
    QString arguments; // positional arguments as the usage line shows them
    QString summary;
    QList<OptionSyntax> options;
    int minArguments = 0;
    int maxArguments = 0;
    // Words given to the command may be secrets (a password typed where it does not belong):
    // no message repeats them.
    bool secretArguments = false;

    QString helpText() const;
};

// The options and positional arguments of one command.
class ParsedArguments {
public:
    // Raises UsageError for an unknown option, a missing value or a wrong number of arguments.
    static ParsedArguments parse(const CommandSyntax& syntax, const QStringList& arguments);

    bool isSet(const QString& name) const { return m_flags.contains(name) || m_values.contains(name); }
    QString value(const QString& name) const { return m_values.value(name); }
    const QStringList& positional() const { return m_positional; }

private:
    QSet<QString> m_flags;
    QMap<QString, QString> m_values;
    QStringList m_positional;
};

} // namespace qensys::cli
