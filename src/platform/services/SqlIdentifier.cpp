#include "platform/services/SqlIdentifier.h"

#include <QStringList>
#include <algorithm>

namespace qensys {

namespace {

// Whether part is one bracketed identifier: "[", then anything with each "]" doubled, then "]".
bool isBracketed(const QString& part) {
    if (part.size() < 2 || !part.startsWith(QLatin1Char('[')) || !part.endsWith(QLatin1Char(']'))) {
        return false;
    }
    for (qsizetype i = 1; i < part.size() - 1; ++i) {
        if (part.at(i) == QLatin1Char(']')) {
            if (i + 1 >= part.size() - 1 || part.at(i + 1) != QLatin1Char(']')) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

// The parts of name split at the dots outside bracketed identifiers.
QStringList partsOf(const QString& name) {
    QStringList parts;
    QString part;
    qsizetype i = 0;
    while (i < name.size()) {
        const QChar c = name.at(i++);
        if (c == QLatin1Char('.')) {
            parts.append(part);
            part.clear();
            continue;
        }
        part += c;
        if (part.trimmed() != QLatin1String("[")) {
            continue;
        }
        // A bracketed identifier runs to the first "]" that is not doubled.
        while (i < name.size()) {
            const QChar inner = name.at(i++);
            part += inner;
            if (inner == QLatin1Char(']')) {
                if (i >= name.size() || name.at(i) != QLatin1Char(']')) {
                    break;
                }
                part += name.at(i++);
            }
        }
    }
    parts.append(part);
    return parts;
}

} // namespace

QString bracketName(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + quoted + QLatin1Char(']');
}

QString objectName(const QString& name) {
    const QStringList parts = partsOf(name);
    const bool readableAsParts = std::all_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        const QString trimmed = part.trimmed();
        return !trimmed.isEmpty() && (!trimmed.startsWith(QLatin1Char('[')) || isBracketed(trimmed));
    });
    if (!readableAsParts) {
        // The whole text is then one name; a statement naming it fails as an unknown table.
        return bracketName(name);
    }
    QStringList quoted;
    for (const QString& part : parts) {
        const QString trimmed = part.trimmed();
        quoted.append(isBracketed(trimmed) ? trimmed : bracketName(trimmed));
    }
    return quoted.join(QLatin1Char('.'));
}

} // namespace qensys
