#pragma once

#include <QString>
#include <QVariant>
#include <ostream>

// Readable failure output for Qt values (QStringList and other containers print through these).
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QVariant& value, std::ostream* out) {
    *out << value.toString().toStdString();
}
