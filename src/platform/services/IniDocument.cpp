/*
 * Holds an INI file as raw byte lines plus the encoding, BOM, line ending and final newline seen
 * on load. Every read decodes one line through lineText, and find walks the lines for a key and
 * for the end of its section's first block. setValue rewrites one line, inserts one or appends a
 * section, always encoding through newLine so that the file's traits are kept. save joins the
 * lines back and replaces the file through QSaveFile.
 */
#include "platform/services/IniDocument.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace qensys {

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");
// The Chinese code page that files of older programs were written in.
const char* const AnsiEncoding = "GB18030";

// Called only when there is no BOM; an empty file decodes without error and so counts as UTF-8.
bool isUtf8(const QByteArray& bytes) {
    // Stateless: a sequence cut off at the end of the file is an error, not a pending state.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes); // decoding happens here, not in decode()
    return !decoder.hasError();
}

bool isIgnored(const QString& text) {
    return text.isEmpty() || text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('#'));
}

std::optional<QString> sectionOf(const QString& text) {
    if (!text.startsWith(QLatin1Char('['))) {
        return std::nullopt;
    }
    // The first ']' closes the name and anything after it is ignored, so "[A] x" names A; this is
    // why setValue refuses a ']' in a section.
    const qsizetype end = text.indexOf(QLatin1Char(']'));
    if (end < 0) {
        return std::nullopt;
    }
    return text.mid(1, end - 1).trimmed();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Quotes values with blanks at their ends or already wrapped in quotes, since decodeValue strips
// one outer pair: "a" is stored as ""a"" and read back as "a".
QString encodeValue(const QString& value) {
    const bool quoted =
        value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
    if (quoted || value != value.trimmed()) {
        return QLatin1Char('"') + value + QLatin1Char('"');
    }
    return value;
}

QString decodeValue(const QString& stored) {
    QString value = stored.trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

std::optional<IniDocument> IniDocument::load(const QString& filePath) {
    IniDocument document;
    QFile file(filePath);
    // A missing file gives an empty UTF-8, LF document with a final newline, so a first write
    // creates a plain file.
    if (!file.exists()) {
        return document;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    if (bytes.startsWith(utf8Bom)) {
        document.m_bom = true;
        bytes.remove(0, utf8Bom.size());
    } else {
        document.m_ansi = !isUtf8(bytes);
    }
    if (bytes.isEmpty()) {
        return document;
    }
    // The last newline is dropped so that split adds no empty last line, and save puts it back:
    // "a\nb\n" gives the lines a and b.
    document.m_finalNewline = bytes.endsWith('\n');
    if (document.m_finalNewline) {
        bytes.chop(1);
    }
    document.m_lines = bytes.split('\n');
    // Only the first line decides the ending of lines this document adds; existing lines keep
    // their own \r.
    document.m_crlf = document.m_lines.first().endsWith('\r');
    return document;
}

QString IniDocument::lineText(qsizetype line) const {
    QByteArray bytes = m_lines.at(line);
    if (bytes.endsWith('\r')) {
        bytes.chop(1);
    }
    // Every line is decoded whole: a U+FEFF at its start is text, not a byte order mark.
    QStringDecoder decoder =
        m_ansi ? QStringDecoder(AnsiEncoding, QStringConverter::Flag::ConvertInitialBom)
               : QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return QString(decoder.decode(bytes)).trimmed();
}

IniDocument::Entry IniDocument::find(const QString& section, const QString& key) const {
    Entry entry;
    bool inSection = false;
    bool inFirstBlock = false; // only the first block of a section takes new keys
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString text = lineText(i);
        // A later header of the same name re-enters the section, so its keys are still found, but
        // sectionEnd stays in the first block.
        if (const std::optional<QString> name = sectionOf(text)) {
            inSection = sameName(*name, section);
            inFirstBlock = inSection && entry.sectionEnd < 0;
            if (inFirstBlock) {
                entry.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        // Comments count as content, so with "[A]", "k=1", "", "[B]" sectionEnd becomes 2 and a
        // new key goes before the blank line.
        if (inFirstBlock && !text.isEmpty()) {
            entry.sectionEnd = i + 1;
        }
        if (isIgnored(text)) {
            continue;
        }
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        // Lines before any header, and lines whose '=' is first or missing, never match; returning
        // on the first match makes the first duplicate win.
        if (equals > 0 && sameName(text.left(equals).trimmed(), key)) {
            entry.line = i;
            return entry;
        }
    }
    return entry;
}

QString IniDocument::value(const QString& section, const QString& key) const {
    const Entry entry = find(section.trimmed(), key.trimmed());
    if (entry.line < 0) {
        return {};
    }
    const QString text = lineText(entry.line);
    return decodeValue(text.mid(text.indexOf(QLatin1Char('=')) + 1));
}

QByteArray IniDocument::newLine(const QString& text) const {
    QStringEncoder encoder = m_ansi
                                 ? QStringEncoder(AnsiEncoding, QStringConverter::Flag::Stateless)
                                 : QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    return m_crlf ? bytes + '\r' : bytes;
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    const QString name = key.trimmed();
    const QString sectionName = section.trimmed();
    // Names starting with ';', '#' or '[' would read back as a comment or a header; line breaks
    // are checked before trimming, so "k\n" is refused.
    if (name.isEmpty() || sectionName.isEmpty() || hasLineBreak(key) || hasLineBreak(section) ||
        hasLineBreak(value) || name.contains(QLatin1Char('=')) || sectionName.contains(QLatin1Char(']')) ||
        isIgnored(name) || name.startsWith(QLatin1Char('['))) {
        return false;
    }
    const Entry entry = find(sectionName, name);
    if (entry.line >= 0) {
        // Keep the key as the file spells it.
        const QString text = lineText(entry.line);
        const QString storedKey = text.left(text.indexOf(QLatin1Char('='))).trimmed();
        m_lines[entry.line] = newLine(storedKey + QLatin1Char('=') + encodeValue(value));
    } else if (entry.sectionEnd >= 0) {
        m_lines.insert(entry.sectionEnd, newLine(name + QLatin1Char('=') + encodeValue(value)));
    } else {
        // A blank line separates the new section, unless the document is empty or already ends
        // blank; the final newline is then forced on.
        if (!m_lines.isEmpty() && !lineText(m_lines.size() - 1).isEmpty()) {
            m_lines.append(newLine(QString()));
        }
        m_lines.append(newLine(QLatin1Char('[') + sectionName + QLatin1Char(']')));
        m_lines.append(newLine(name + QLatin1Char('=') + encodeValue(value)));
        m_finalNewline = true;
    }
    return true;
}

bool IniDocument::save(const QString& filePath) const {
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QByteArray bytes = m_bom ? utf8Bom : QByteArray();
    bytes += m_lines.join('\n');
    if (m_finalNewline) {
        bytes += '\n';
    }
    if (file.write(bytes) != bytes.size()) {
        // cancelWriting discards the temporary file, so the old file is left as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace qensys
