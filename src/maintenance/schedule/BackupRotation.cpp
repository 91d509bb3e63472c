/*
 * Names the time-stamped files of a scheduled backup and deletes those that retention lets go. The
 * constructor splits the configured path into folder, base and extension, and builds the pattern
 * that recognises stamped names. fileFor and freeFileFor produce names. files lists matching names
 * in the folder, and othersOf narrows that list to scheduled backups of the same database, using
 * the record beside each file. rotate passes those files, together with the file just written, to
 * BackupRetention::expired, then removes each file it returns along with that file's record.
 */
#include "maintenance/schedule/BackupRotation.h"

#include "maintenance/backup/BackupRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {
const QString StampFormat = u"yyyyMMdd-HHmmss"_s;
}

BackupRotation::BackupRotation(QString configuredFile) {
    // A file on a Windows server keeps its backslashes: split at either separator.
    const qsizetype slash = std::max(configuredFile.lastIndexOf(u'/'), configuredFile.lastIndexOf(u'\\'));
    m_folder = configuredFile.left(slash + 1);
    const QString name = configuredFile.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // dot > 0, so ".bak" is all base with no extension. "prod.bak" gives base "prod" and extension
    // ".bak".
    m_base = dot > 0 ? name.left(dot) : name;
    m_extension = dot > 0 ? name.mid(dot) : QString();
    // Matches "prod_20270121-023000.bak" and "prod_20270121-023000-2.bak". Escaping makes dots in
    // the base and extension literal.
    m_stamped.setPattern(u"^"_s + QRegularExpression::escape(m_base) + u"_(\\d{8}-\\d{6})(?:-(\\d{1,9}))?"_s +
                         QRegularExpression::escape(m_extension) + u"$"_s);
}

QString BackupRotation::fileFor(const QDateTime& run) const {
    return m_folder + m_base + u'_' + run.toString(StampFormat) + m_extension;
}

QString BackupRotation::freeFileFor(const QDateTime& run) const {
    QString file = fileFor(run);
    // The first clash gives "-2". The isSymLink check counts a dangling link as taken, even though
    // exists() is false for it.
    for (int n = 2; QFileInfo(file).exists() || QFileInfo(file).isSymLink(); ++n) {
        file = m_folder + m_base + u'_' + run.toString(StampFormat) + u'-' + QString::number(n) + m_extension;
    }
    return file;
}

QList<BackupRetention::DatedFile> BackupRotation::files() const {
    // An empty folder means the current directory.
    const QDir folder(m_folder.isEmpty() ? u"."_s : m_folder);
    struct Named {
        QString stamp;
        int number;
        QString file;
    };
    QList<Named> found;
    for (const QString& name : folder.entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden)) {
        if (const QRegularExpressionMatch match = m_stamped.match(name); match.hasMatch()) {
            // A name with no suffix counts as 1, so it sorts before "-2" from the same second.
            found.append({match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt(),
                          m_folder + name});
        }
    }
    std::sort(found.begin(), found.end(), [](const Named& a, const Named& b) {
        // The stamps are fixed-width digits, so comparing them as strings gives time order.
        return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number);
    });
    QList<BackupRetention::DatedFile> result;
    for (const Named& named : found) {
        result.append({named.file, QDateTime::fromString(named.stamp, StampFormat)});
    }
    return result;
}

QList<BackupRetention::DatedFile> BackupRotation::othersOf(const QString& written) const {
    const std::optional<BackupRecord> own = BackupRecord::readBeside(written);
    if (!own || own->database.isEmpty()) {
        return {}; // which database this is cannot be told: nothing is known to be its own
    }
    const QString writtenPath = QFileInfo(written).absoluteFilePath();
    QList<BackupRetention::DatedFile> ours;
    for (const BackupRetention::DatedFile& dated : files()) {
        const QFileInfo info(dated.file);
        const std::optional<BackupRecord> record = BackupRecord::readBeside(dated.file);
        // A file is skipped when it is written itself, a link, or not a regular file. It is also
        // skipped when it lacks a scheduled record for the same database, is no longer the file
        // that record describes, or has a stamp that is not a valid time.
        if (info.absoluteFilePath() != writtenPath && !info.isSymLink() && info.isFile() && record &&
            record->kind == BackupRecord::Kind::Scheduled && record->database.sameAs(own->database) &&
            record->describes(info) && dated.when.isValid()) {
            ours.append(dated);
        }
    }
    return ours;
}

std::optional<QDateTime> BackupRotation::stampOf(const QString& fileName) const {
    const QRegularExpressionMatch match = m_stamped.match(fileName);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return QDateTime::fromString(match.captured(1), StampFormat);
}

QStringList BackupRotation::rotate(const BackupRetention& retention, const QString& written,
                                   const QDateTime& now) const {
    const QString writtenPath = QFileInfo(written).absoluteFilePath();
    // The written file is listed with now, not with the time in its name, and passed as newest, so
    // expired always keeps it.
    QList<BackupRetention::DatedFile> ours{{writtenPath, now}};
    ours.append(othersOf(written));
    QStringList deleted;
    for (const QString& expired : retention.expired(ours, now, writtenPath)) {
        // The record is removed only after its backup is. A backup that fails to delete is left
        // out of the result, with no error.
        if (QFile::remove(expired)) {
            QFile::remove(BackupRecord::besideFile(expired));
            deleted.append(expired);
        }
    }
    return deleted;
}

} // namespace qensys
