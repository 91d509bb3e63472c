#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace qensys::CommonFuncs {

// INI access: UTF-8 files (BOM and CRLF accepted) or GB18030 ones of older programs, sections
// and keys without regard to case, the first of duplicate keys wins; a missing file, section or
// key reads as "". A write holds the lock file beside the file (its name with ".lock") while it
// reads, changes and replaces the file, so writers in several programs lose nothing; it
// replaces the file atomically and never truncates it on failure. Returns whether it succeeded.
QString ReadIni(const QString& key, const QString& section, const QString& filePath);
bool WriteIni(const QString& value, const QString& key, const QString& section, const QString& filePath);
// Several keys of one section, in order, in one replacement of the file: a record of many keys
// costs one lock, one write and one rename. A key the file cannot hold is skipped and makes the
// result false; the others are still written.
bool WriteIni(const QList<std::pair<QString, QString>>& keyValues, const QString& section,
              const QString& filePath);

// "" for an empty condition, otherwise " AND (condition) " to follow a complete condition.
QString SqlText(const QString& condition, int mode);

// "True" (any case, trimmed) and non-zero numbers give true; everything else false.
bool ToBoolean(const QString& text);

// Key filter for code boxes: letters and digits pass (letters upper-cased), editing keys
// (backspace) pass, everything else is dropped by setting key to 0.
void FilterKey(qint16& key, bool upperCase);

// A reversible cipher: CipherText(CipherText(t, k), k) == t for every t and k. Printable
// characters stay printable, so enciphered passwords store as ordinary text.
QString CipherText(const QString& text, const QString& key);

} // namespace qensys::CommonFuncs
