/*
 * Parses an options document and reads its bytes. The document is either a regular file or
 * standard input, capped at MaxBytes. members first has QJsonDocument check that the text is a
 * JSON object. MemberScanner then walks the same bytes again. Because the text is already known to
 * be valid, the scanner does no checking of its own and can keep things that QJsonObject loses:
 * repeated names and numbers exactly as written. Every failure is raised as a ComError through
 * refuse, with "options" as its source.
 */
#include "OptionsDocument.h"

#include "platform/error/ComError.h"

#include <QFile>
#include <QJsonDocument>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qensys::cli::OptionsDocument {

namespace {

const QString Source = u"options"_s;

[[noreturn]] void refuse(const QString& message) {
    throw ComError(ErrorNumber::Application, message, Source);
}

// Walks the top-level object of a document that QJsonDocument has accepted, keeping what it
// drops: every member of a name given twice, and the digits of numbers as written.
class MemberScanner {
public:
    explicit MemberScanner(const QByteArray& json) : m_json(json) {}

    QList<std::pair<QString, QString>> members() {
        QList<std::pair<QString, QString>> all;
        // A UTF-8 byte order mark is skipped over, so the scan starts at the first blank or at the
        // opening brace.
        if (m_json.startsWith("\xEF\xBB\xBF")) {
            m_at = 3;
        }
        skipBlanks();
        ++m_at; // {
        skipBlanks();
        // The loop ends at the closing brace. This relies on the document having been validated
        // already, so an empty object {} gives an empty list.
        while (peek() != '}') {
            const QString name = string();
            skipBlanks();
            ++m_at; // :
            skipBlanks();
            all.append({name, value(name)});
            skipBlanks();
            if (peek() == ',') {
                ++m_at;
                skipBlanks();
            }
        }
        return all;
    }

private:
    char peek() const { return m_at < m_json.size() ? m_json.at(m_at) : '\0'; }

    void skipBlanks() {
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r') {
            ++m_at;
        }
    }

    QString value(const QString& name) {
        const char c = peek();
        if (c == '"') {
            return string();
        }
        // The position moves past "true" (4 bytes) or "false" (5 bytes) without reading them.
        if (c == 't' || c == 'f') {
            m_at += c == 't' ? 4 : 5;
            return c == 't' ? u"True"_s : u"False"_s;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            const qsizetype start = m_at;
            // The peek() != '\0' test is needed because strchr also finds the terminating zero,
            // which would otherwise let the loop run on at the end of the data. For example,
            // -1.5e+3 is kept as the text "-1.5e+3".
            while (std::strchr("+-.eE0123456789", peek()) != nullptr && peek() != '\0') {
                ++m_at;
            }
            return QString::fromLatin1(m_json.mid(start, m_at - start));
        }
        // Any value that is not a string, number or boolean ends up here: null, an array or an
        // object.
        refuse(u"系统选项 %1 的值必须是文字、数字或 true/false"_s.arg(name));
    }

    // A string from its opening quote, its escapes decoded.
    QString string() {
        ++m_at; // "
        QString text;
        qsizetype run = m_at;
        const auto flush = [&] { text += QString::fromUtf8(m_json.mid(run, m_at - run)); };
        while (peek() != '"') {
            if (peek() != '\\') {
                ++m_at;
                continue;
            }
            // The unescaped run read so far is decoded as UTF-8 in one piece before the escape is
            // added.
            flush();
            const char escaped = m_json.at(m_at + 1);
            m_at += 2;
            switch (escaped) {
            case 'b':
                text += u'\b';
                break;
            case 'f':
                text += u'\f';
                break;
            case 'n':
                text += u'\n';
                break;
            case 'r':
                text += u'\r';
                break;
            case 't':
                text += u'\t';
                break;
            case 'u':
                text += QChar(static_cast<char16_t>(m_json.mid(m_at, 4).toUShort(nullptr, 16)));
                m_at += 4;
                break;
            default: // " \ /
                text += QLatin1Char(escaped);
                break;
            }
            // The next unescaped run starts just after the escape.
            run = m_at;
        }
        flush();
        ++m_at; // "
        return text;
    }

    const QByteArray& m_json;
    qsizetype m_at = 0;
};

// what: the input as the messages name it; tooLarge: the refusal of more than MaxBytes.
QByteArray readAll(int descriptor, const QString& what, const QString& tooLarge) {
    QByteArray data;
    // Input is read 64 KiB at a time.
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        // A read interrupted by a signal is simply tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            refuse(u"无法读取%1: %2"_s.arg(what, QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (got == 0) {
            return data;
        }
        data.append(buffer, got);
        // The size is checked after each chunk is appended. A 4 MB limit allows exactly 4194304
        // bytes, and one byte more is refused.
        if (data.size() > MaxBytes) {
            refuse(tooLarge);
        }
    }
}

} // namespace

QList<std::pair<QString, QString>> members(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Both a syntax error and a valid document whose top level is not an object (an array, for
    // example) are refused. The message gives the parser's text, or a hint showing the expected
    // shape.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        refuse(u"不是系统选项的 JSON 对象: %1"_s.arg(
            error.error != QJsonParseError::NoError ? error.errorString() : u"需要 {\"名称\": 值, ...}"_s));
    }
    return MemberScanner(json).members();
}

QByteArray read(const QString& file) {
    // An empty name and "-" both mean standard input, which has no regular-file check.
    if (file.isEmpty() || file == u"-"_s) {
        return readAll(STDIN_FILENO, u"标准输入"_s,
                       u"标准输入超过 %1 MB,不能导入系统选项"_s.arg(MaxMegabytes));
    }
    // Opened without waiting for a writer, then refused unless it is a regular file.
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        refuse(u"无法读取文件 %1: %2"_s.arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat status {};
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    // The descriptor is closed on both paths. When refuse or readAll throws, the catch closes it
    // before rethrowing.
    try {
        if (!regular) {
            refuse(u"%1 不是普通文件,不能导入系统选项"_s.arg(file));
        }
        QByteArray data =
            readAll(descriptor, u"文件 "_s + file,
                    u"%1 超过 %2 MB,不能导入系统选项"_s.arg(file, QString::number(MaxMegabytes)));
        ::close(descriptor);
        return data;
    } catch (...) {
        ::close(descriptor);
        throw;
    }
}

} // namespace qensys::cli::OptionsDocument
