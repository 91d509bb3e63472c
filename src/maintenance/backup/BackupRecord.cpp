/*
 * Keeps backup outcomes in two places: the settings file, under section LastBackup with keys
 * prefixed by the database name, and a JSON record beside each backup file. load and loadFile
 * treat a stored record without a valid time as none. readBeside accepts only a regular, small
 * file whose format and kind it knows. It clears file when the record names a different file, so
 * describes, which compares name, size and UTC modification time, then never matches it.
 */
#include "maintenance/backup/BackupRecord.h"

#include "platform/os/OwnerOnlyFile.h"
#include "platform/services/CommonFuncs.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Section = u"LastBackup"_s;
const QString TimeFormat = u"yyyy-MM-dd HH:mm:ss"_s;
const QString Format = u"qensys-backup-record"_s;
// Written into each record; readBeside accepts a record by its format and kind alone.
constexpr int Version = 1;
// A record is a few hundred bytes; anything far larger beside a backup is not one.
constexpr qint64 LargestRecord = qint64{64} * 1024;
// One table serves both directions, so a kind written by kindName is always read back by
// kindNamed.
const std::array<std::pair<BackupRecord::Kind, const char16_t*>, 3> KindNames{{
    {BackupRecord::Kind::Immediate, u"immediate"},
    {BackupRecord::Kind::Scheduled, u"scheduled"},
    {BackupRecord::Kind::SafetyCopy, u"safety-copy"},
}};

QString kindName(BackupRecord::Kind kind) {
    for (const auto& [known, name] : KindNames) {
        if (known == kind) {
            return QString::fromUtf16(name);
        }
    }
    // An unlisted kind writes an empty name, which kindNamed never matches, so readBeside refuses
    // that record.
    return {};
}

std::optional<BackupRecord::Kind> kindNamed(const QString& name) {
    for (const auto& [kind, known] : KindNames) {
        if (name == QString::fromUtf16(known)) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace

// Starts in KB and divides by 1024 while the value is at least 1024, stopping at TB: 1468006 bytes
// gives 1433.6 KB, then "1.4 MB". Below 1 KB it shows "0 KB".
QString BackupRecord::sizeText(qint64 bytes) {
    constexpr std::array<const char16_t*, 4> units{u"KB", u"MB", u"GB", u"TB"};
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    // One decimal only below 10 and above KB, so "1.4 GB" but "7 KB" and "812 MB".
    const int decimals = value < 10 && unit > 0 ? 1 : 0;
    return QString::number(value, 'f', decimals) + u' ' + QString::fromUtf16(units.at(unit));
}

QString BackupRecord::line() const {
    QStringList parts{when.toString(TimeFormat), file};
    // A size of -1 (not known) is left out of the line, not shown as a negative.
    if (size >= 0) {
        parts << sizeText(size);
    }
    parts << (verified ? u"已校验"_s : u"校验失败: "_s + reason);
    return parts.join(u"  "_s);
}

bool BackupRecord::store(const QString& iniPath, const QString& databaseName) const {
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
        keyValues.append({databaseName + QString::fromUtf16(key), value});
    }
    // The result of WriteIni is passed on unchanged; the record in memory is not affected by a
    // failure.
    return CommonFuncs::WriteIni(keyValues, Section, iniPath);
}

BackupRecord BackupRecord::load(const QString& iniPath, const QString& databaseName) {
    const auto read = [&](const char16_t* key) {
        return CommonFuncs::ReadIni(databaseName + QString::fromUtf16(key), Section, iniPath);
    };
    BackupRecord record;
    record.file = read(u".File");
    record.when = QDateTime::fromString(read(u".When"), TimeFormat);
    bool known = false;
    // A missing or non-numeric value becomes -1, the same "not known" that store writes for a
    // server file.
    record.size = read(u".Size").toLongLong(&known);
    if (!known) {
        record.size = -1;
    }
    record.verified = read(u".Verified") == u"1"_s;
    record.reason = read(u".Reason");
    // A record without a valid time counts as none: the default record, whose empty file makes
    // isEmpty() true.
    if (!record.when.isValid()) {
        return {};
    }
    return record;
}

QString BackupRecord::loadFile(const QString& iniPath, const QString& databaseName) {
    const auto read = [&](const QString& key) {
        return CommonFuncs::ReadIni(databaseName + key, Section, iniPath);
    };
    // The same rule as load: without a valid time, no file is reported even when one is stored.
    return QDateTime::fromString(read(u".When"_s), TimeFormat).isValid() ? read(u".File"_s) : QString();
}

QString BackupRecord::besideFile(const QString& backup) {
    return backup + u".qensys.json"_s;
}

bool BackupRecord::writeBeside() const {
    // Only the file name is stored, so the record stays valid when moved together with its backup.
    // Times are stored in UTC, and modified keeps milliseconds for describes.
    const QJsonObject json{
        {u"format"_s, Format},
        {u"version"_s, Version},
        {u"file"_s, QFileInfo(file).fileName()},
        {u"kind"_s, kindName(kind)},
        {u"database"_s, database.toJson()},
        {u"written"_s, when.toUTC().toString(Qt::ISODate)},
        {u"size"_s, size},
        {u"modified"_s, modified.toUTC().toString(Qt::ISODateWithMs)},
        {u"verified"_s, verified},
        {u"reason"_s, reason},
    };
    return OwnerOnlyFile::replace(besideFile(file), QJsonDocument(json).toJson());
}

std::optional<BackupRecord> BackupRecord::readBeside(const QString& backup) {
    const QFileInfo info(besideFile(backup));
    QFile in(info.filePath());
    // A symbolic link, a folder, anything larger than LargestRecord or a file that cannot be
    // opened all count as no record.
    if (info.isSymLink() || !info.isFile() || info.size() > LargestRecord || !in.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Text that is not a JSON object yields an empty object, whose format does not match, so it is
    // refused here.
    const QJsonObject json = QJsonDocument::fromJson(in.readAll()).object();
    const std::optional<Kind> kind = kindNamed(json.value(u"kind"_s).toString());
    if (json.value(u"format"_s).toString() != Format || !kind) {
        return std::nullopt;
    }
    BackupRecord record;
    // The file is the path asked about, not the stored name, which only serves the check below.
    record.file = backup;
    record.kind = *kind;
    record.database = DatabaseIdentity::fromJson(json.value(u"database"_s).toObject());
    record.when = QDateTime::fromString(json.value(u"written"_s).toString(), Qt::ISODate);
    // A missing or non-numeric size gives -1, as in the settings file.
    record.size = json.value(u"size"_s).toInteger(-1);
    record.modified = QDateTime::fromString(json.value(u"modified"_s).toString(), Qt::ISODateWithMs);
    record.verified = json.value(u"verified"_s).toBool();
    record.reason = json.value(u"reason"_s).toString();
    if (json.value(u"file"_s).toString() != QFileInfo(backup).fileName()) {
        record.file.clear(); // a record that was moved or copied beside another file
    }
    return record;
}

// An invalid modified, as in any record from load, which never sets it, makes this false whatever
// the file.
bool BackupRecord::describes(const QFileInfo& info) const {
    return !file.isEmpty() && info.fileName() == QFileInfo(file).fileName() && info.size() == size &&
           modified.isValid() && info.lastModified().toUTC() == modified.toUTC();
}

} // namespace qensys
