#include "platform/services/CommonFuncs.h"

#include "platform/os/FileLock.h"
#include "platform/services/IniDocument.h"

namespace qensys::CommonFuncs {

QString ReadIni(const QString& key, const QString& section, const QString& filePath) {
    const std::optional<IniDocument> document = IniDocument::load(filePath);
    return document ? document->value(section, key) : QString();
}

bool WriteIni(const QString& value, const QString& key, const QString& section, const QString& filePath) {
    return WriteIni({{key, value}}, section, filePath);
}

bool WriteIni(const QList<std::pair<QString, QString>>& keyValues, const QString& section,
              const QString& filePath) {
    // Another program may be changing another key of the same file: without the lock, the later
    // save would put back the file as it was before the other's change.
    const FileLock lock(filePath + QStringLiteral(".lock"));
    if (!lock.isLocked()) {
        return false;
    }
    std::optional<IniDocument> document = IniDocument::load(filePath);
    if (!document) {
        return false;
    }
    bool allSet = true;
    bool anySet = false;
    for (const auto& [key, value] : keyValues) {
        const bool set = document->setValue(section, key, value);
        allSet = allSet && set;
        anySet = anySet || set;
    }
    return (!anySet || document->save(filePath)) && allSet;
}

QString SqlText(const QString& condition, int /*mode*/) {
    if (condition.trimmed().isEmpty()) {
        return {};
    }
    return QStringLiteral(" AND (") + condition + QStringLiteral(") ");
}

bool ToBoolean(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    bool isNumber = false;
    const double number = trimmed.toDouble(&isNumber);
    return isNumber && number != 0.0;
}

void FilterKey(qint16& key, bool upperCase) {
    constexpr qint16 backspace = 8;
    if (key == backspace) {
        return;
    }
    if (key >= 'a' && key <= 'z') {
        if (upperCase) {
            key = static_cast<qint16>(key - 'a' + 'A');
        }
        return;
    }
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        return;
    }
    key = 0;
}

QString CipherText(const QString& text, const QString& key) {
    // Each printable ASCII character x becomes (k - x) mod 95 within 32..126, k cycling through
    // the key: applying the same key twice gives x back, and the result stays printable.
    constexpr int first = 32;
    constexpr int span = 95;
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const int x = result.at(i).unicode();
        if (x < first || x >= first + span) {
            continue;
        }
        const int k = key.isEmpty() ? 0 : key.at(i % key.size()).unicode() % span;
        const int mapped = ((k - (x - first)) % span + span) % span;
        result[i] = QChar(first + mapped);
    }
    return result;
}

} // namespace qensys::CommonFuncs
