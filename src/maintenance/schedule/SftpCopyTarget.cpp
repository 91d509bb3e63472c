/*
 * Copies backup files to an SFTP folder and trims old ones there, driving SftpClient with batches
 * of commands. copyMissing lists the remote folder and copies, newest first, each file not yet
 * there: it uploads under a ".partial" name through symlinks in a temporary folder, renames it,
 * then lists it to compare sizes. A name already present is accepted only when its remote size and
 * the size recorded in the copies file both match the local file. The copies file is a JSON object
 * keyed by destination text that maps each name this system wrote to its size. rotate deletes only
 * such files and relies on the listing that copyMissing leaves in m_there.
 */
#include "maintenance/schedule/SftpCopyTarget.h"

#include "maintenance/backup/BackupRecord.h"
#include "maintenance/schedule/BackupRotation.h"
#include "platform/error/ComError.h"
#include "platform/error/FailureReason.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Source = u"SftpCopyTarget"_s;
// The upload's name until its rename, so only a complete copy ever carries the backup's name.
const QString Partial = u".partial"_s;
// The names the files take in the session's local folder: the batch never holds a local path.
const QString LocalBackup = u"backup"_s;
const QString LocalRecord = u"record"_s;

// Every failure becomes a ComError from this source.
[[noreturn]] void fail(const QString& description) {
    throw ComError(ErrorNumber::Application, description, Source);
}

// The regular files of sftp's long listing: mode, links, owner, group, size, a date of three
// words, then the path as far as the line goes.
QMap<QString, qint64> regularFiles(const QString& listing) {
    // Lines starting with '-' are regular files; directories and links start otherwise and are
    // skipped. Capture 1 is the size. Capture 2 is the rest of the line after the date's three
    // words, cut after its last '/'. A name without '/' is kept whole, since lastIndexOf gives -1.
    static const QRegularExpression line(uR"(^-\S*\s+\S+\s+\S+\s+\S+\s+(\d+)\s+\S+\s+\S+\s+\S+ (.+)$)"_s,
                                         QRegularExpression::MultilineOption);
    QMap<QString, qint64> files;
    for (auto match = line.globalMatch(listing); match.hasNext();) {
        const QRegularExpressionMatch file = match.next();
        const QString path = file.captured(2);
        files.insert(path.mid(path.lastIndexOf(u'/') + 1), file.captured(1).toLongLong());
    }
    return files;
}

} // namespace

// The folder always ends with '/', so a file name can be appended directly.
SftpCopyTarget::SftpCopyTarget(const CopyDestination& destination, QString configuredFile, QString copiesFile)
    : m_text(destination.text),
      m_folder(destination.folder.endsWith(u'/') ? destination.folder : destination.folder + u'/'),
      m_configuredFile(std::move(configuredFile)), m_copiesFile(std::move(copiesFile)),
      m_client(destination.user, destination.host, destination.port) {}

// Built from the destination's text, for the user's messages.
QString SftpCopyTarget::place(const QString& file) const {
    return (m_text.endsWith(u'/') ? m_text : m_text + u'/') + QFileInfo(file).fileName();
}

// A failed batch throws with the client's reason; otherwise the result, with its output, is
// returned.
SftpClient::Result SftpCopyTarget::run(const QStringList& commands, const QString& localFolder) const {
    SftpClient::Result result = m_client.run(commands, localFolder);
    if (!result.ok) {
        fail(result.reason);
    }
    return result;
}

SftpCopyTarget::Sizes SftpCopyTarget::listed() const {
    // "-n" prints numeric ids, so owner and group are still single words for the pattern.
    return regularFiles(run({u"ls -lan "_s + SftpClient::pattern(m_folder)}).output);
}

QStringList SftpCopyTarget::copyMissing(const QStringList& files) {
    // Refreshed here; copyOne and rotate then keep it up to date.
    m_there = listed();
    const Sizes ours = written();
    QStringList copied;
    // The newest first: when the time or the room runs out, what is there is what matters most.
    const QStringList newestFirst(files.crbegin(), files.crend());
    for (const QString& file : newestFirst) {
        const QFileInfo local(file);
        if (!m_there.contains(local.fileName())) {
            copyOne(file);
            copied.append(file);
        } else if (m_there.value(local.fileName()) != local.size() ||
                   ours.value(local.fileName(), -1) != local.size()) {
            fail(u"%1 已有同名文件,不是本系统复制的或已被改动,没有覆盖"_s.arg(place(file)));
        }
    }
    return copied;
}

void SftpCopyTarget::copyOne(const QString& file) {
    const QFileInfo local(file);
    const QString target = m_folder + local.fileName();
    // The links give the batch fixed local names, so no local path appears in it. The folder and
    // links are removed when this returns.
    QTemporaryDir links;
    if (!links.isValid() || !QFile::link(local.absoluteFilePath(), links.filePath(LocalBackup))) {
        fail(u"无法准备复制 %1:%2"_s.arg(file, FailureReason::ofWords(links.errorString()).sentence()));
    }
    // Known as this system's before it can be there: only a complete copy ever takes the name.
    Sizes ours = written();
    ours.insert(local.fileName(), local.size());
    remember(ours);
    QStringList commands{u"put "_s + LocalBackup + u' ' + SftpClient::word(target + Partial)};
    // The record beside the backup goes up only when it exists and can be linked; without it the
    // copy goes ahead alone.
    if (const QString record = BackupRecord::besideFile(file);
        QFileInfo(record).isFile() &&
        QFile::link(QFileInfo(record).absoluteFilePath(), links.filePath(LocalRecord))) {
        commands.append(u"put "_s + LocalRecord + u' ' + SftpClient::word(BackupRecord::besideFile(target)));
    }
    commands << u"rename "_s + SftpClient::word(target + Partial) + u' ' + SftpClient::word(target)
             << u"ls -ln "_s + SftpClient::pattern(target);
    // -1 when the final listing does not show the file.
    const qint64 there = regularFiles(run(commands, links.path()).output).value(local.fileName(), -1);
    if (there != local.size()) {
        // Written by this run: not a copy, so it goes.
        m_client.run({u"rm "_s + SftpClient::pattern(target),
                      u"-rm "_s + SftpClient::pattern(BackupRecord::besideFile(target))},
                     {});
        ours.remove(local.fileName());
        remember(ours);
        fail(u"%1 的副本大小(%2)与备份文件(%3)不同"_s.arg(place(file)).arg(there).arg(local.size()));
    }
    // Keeps the listing current for rotate within the same session.
    m_there.insert(local.fileName(), there);
}

void SftpCopyTarget::rotate(const BackupRetention& retention, const QString& newest, const QDateTime& now) {
    const BackupRotation rotation(m_configuredFile);
    Sizes ours = written();
    const QString newestName = QFileInfo(newest).fileName();
    QList<BackupRetention::DatedFile> dated;
    for (auto file = m_there.cbegin(); file != m_there.cend(); ++file) {
        const std::optional<QDateTime> when = rotation.stampOf(file.key());
        // Only dated files this system wrote, whose remote size still matches its record, can
        // expire, and never the newest.
        if (file.key() != newestName && when && ours.value(file.key(), -1) == file.value()) {
            dated.append({file.key(), *when});
        }
    }
    // Oldest first; of one second, the plain name before "-2", "-2" before "-10".
    std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
        return std::tuple(a.when, a.file.size(), a.file) < std::tuple(b.when, b.file.size(), b.file);
    });
    // The newest goes at the front, dated now.
    dated.prepend({newestName, now});
    const QStringList expired = retention.expired(dated, now, newestName);
    if (expired.isEmpty()) {
        return;
    }
    QStringList commands;
    for (const QString& name : expired) {
        commands << u"rm "_s + SftpClient::pattern(m_folder + name)
                 << u"-rm "_s + SftpClient::pattern(BackupRecord::besideFile(m_folder + name));
    }
    // A failed deletion throws before the record changes, so those names stay known and are tried
    // again at the next rotation.
    run(commands);
    for (const QString& name : expired) {
        ours.remove(name);
        m_there.remove(name);
    }
    remember(ours);
}

// A missing or unreadable file gives an empty map. A size that is not an integer becomes -1, which
// never matches a file.
SftpCopyTarget::Sizes SftpCopyTarget::written() const {
    QFile in(m_copiesFile);
    Sizes sizes;
    if (!in.open(QIODevice::ReadOnly)) {
        return sizes;
    }
    const QJsonObject names = QJsonDocument::fromJson(in.readAll()).object().value(m_text).toObject();
    for (auto name = names.constBegin(); name != names.constEnd(); ++name) {
        sizes.insert(name.key(), name.value().toInteger(-1));
    }
    return sizes;
}

void SftpCopyTarget::remember(const Sizes& names) const {
    QJsonObject all;
    // Other destinations' entries are read back and kept; only this destination's entry is
    // replaced.
    if (QFile in(m_copiesFile); in.open(QIODevice::ReadOnly)) {
        all = QJsonDocument::fromJson(in.readAll()).object();
    }
    QJsonObject mine;
    for (auto name = names.cbegin(); name != names.cend(); ++name) {
        mine.insert(name.key(), name.value());
    }
    all.insert(m_text, mine);
    // QSaveFile replaces the file only on commit, so a failed write leaves the earlier record
    // whole.
    QSaveFile out(m_copiesFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(all).toJson()) < 0 || !out.commit()) {
        // Without it the copies there are never known as this system's: they would stay forever.
        fail(u"无法写入 %1:%2"_s.arg(m_copiesFile, FailureReason::ofWords(out.errorString()).sentence()));
    }
}

} // namespace qensys
