#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace qensys {

// An INI file held as its raw lines, so that changing one value rewrites that line only and
// every other byte of the file stays as it was. UTF-8 with or without BOM, or the Chinese code
// page of older programs (GB18030, taken when the file is not valid UTF-8, and kept on writing
// so that those programs still read it), LF or CRLF; blank
// lines and lines starting with ';' or '#' are ignored; sections and keys match without regard
// to case and the first of duplicate keys wins. Values are trimmed; a value written with
// blanks at its ends is kept in double quotes, which reading removes.
class IniDocument {
public:
    // The document of the file; an empty one when the file does not exist, nothing when an
    // existing file cannot be read.
    static std::optional<IniDocument> load(const QString& filePath);

    QString value(const QString& section, const QString& key) const;
    // False, changing nothing, for a key or section that the format cannot hold (empty, a line
    // break, a '=' in the key, a ']' in the section) or a value with a line break.
    bool setValue(const QString& section, const QString& key, const QString& value);
    // Replaces the file atomically; on failure the old file stays intact.
    bool save(const QString& filePath) const;

private:
    struct Entry {
        int line = -1;       // line of the matching key, -1 when absent
        int sectionEnd = -1; // line after the last non-blank line of the section, -1 when absent
    };
    Entry find(const QString& section, const QString& key) const;
    // The text of a line, decoded and trimmed.
    QString lineText(qsizetype line) const;
    QByteArray newLine(const QString& text) const;

    QList<QByteArray> m_lines; // without "\n"; a "\r" ending stays with its line
    bool m_bom = false;
    bool m_ansi = false; // GB18030 instead of UTF-8
    bool m_finalNewline = true;
    bool m_crlf = false;
};

} // namespace qensys
