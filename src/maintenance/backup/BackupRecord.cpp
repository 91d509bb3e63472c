#include "maintenance/backup/BackupRecord.h"

#include "platform/services/CommonFuncs.h"

#include <array>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Section = u"LastBackup"_s;
const QString TimeFormat = u"yyyy-MM-dd HH:mm:ss"_s;

} // namespace

QString BackupRecord::sizeText(qint64 bytes) {
    constexpr std::array<const char16_t*, 4> units{u"KB", u"MB", u"GB", u"TB"};
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    const int decimals = value < 10 && unit > 0 ? 1 : 0;
    return QString::number(value, 'f', decimals) + u' ' + QString::fromUtf16(units.at(unit));
}

QString BackupRecord::line() const {
    QStringList parts{when.toString(TimeFormat), file};
    if (size >= 0) {
        parts << sizeText(size);
    }
    parts << (verified ? u"已校验"_s : u"校验失败: "_s + reason);
    return parts.join(u"  "_s);
}

bool BackupRecord::store(const QString& iniPath, const QString& database) const {
    // A reason from the server may span lines; the settings file holds one line per value.
    const QString oneLineReason = QString(reason).replace(u"\r\n"_s, u" "_s).replace(u'\n', u' ');
    const std::array<std::pair<const char16_t*, QString>, 5> values{{
        {u".When", when.toString(TimeFormat)},
        {u".File", file},
        {u".Size", QString::number(size)},
        {u".Verified", verified ? u"1"_s : u"0"_s},
        {u".Reason", oneLineReason.simplified()},
    }};
    QList<std::pair<QString, QString>> keyValues;
    for (const auto& [key, value] : values) {
        keyValues.append({database + QString::fromUtf16(key), value});
    }
    return CommonFuncs::WriteIni(keyValues, Section, iniPath);
}

BackupRecord BackupRecord::load(const QString& iniPath, const QString& database) {
    const auto read = [&](const char16_t* key) {
        return CommonFuncs::ReadIni(database + QString::fromUtf16(key), Section, iniPath);
    };
    BackupRecord record;
    record.file = read(u".File");
    record.when = QDateTime::fromString(read(u".When"), TimeFormat);
    bool known = false;
    record.size = read(u".Size").toLongLong(&known);
    if (!known) {
        record.size = -1;
    }
    record.verified = read(u".Verified") == u"1"_s;
    record.reason = read(u".Reason");
    if (!record.when.isValid()) {
        return {};
    }
    return record;
}

} // namespace qensys
