#include "maintenance/schedule/FolderCopyTarget.h"

#include "maintenance/backup/BackupRecord.h"
#include "maintenance/schedule/BackupRotation.h"
#include "platform/db/DatabaseFileCopy.h"
#include "platform/db/PartialFile.h"
#include "platform/error/ComError.h"
#include "platform/error/FailureReason.h"

#include <QFile>
#include <QFileInfo>
#include <future>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Source = u"FolderCopyTarget"_s;

[[noreturn]] void fail(const QString& description) {
    throw ComError(ErrorNumber::Application, description, Source);
}

// The copy is as private as the backup it copies.
mode_t modeOf(const QString& file) {
    struct stat info {};
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 0777 : 0600;
}

} // namespace

FolderCopyTarget::FolderCopyTarget(QString folder, QString configuredFile, Check check)
    : m_folder(folder.endsWith(u'/') ? std::move(folder) : folder + u'/'),
      m_configuredName(QFileInfo(configuredFile).fileName()), m_check(std::move(check)) {}

QString FolderCopyTarget::place(const QString& file) const {
    return m_folder + QFileInfo(file).fileName();
}

QStringList FolderCopyTarget::copyMissing(const QStringList& files) {
    if (!QFileInfo(m_folder).isDir()) {
        fail(u"文件夹 %1 不存在(移动硬盘或网络共享没有连接?)"_s.arg(m_folder));
    }
    PartialFile::removeAbandoned({m_folder}, {});
    QStringList copied;
    // The newest first: when the time or the room runs out, what is there is what matters most.
    const QStringList newestFirst(files.crbegin(), files.crend());
    for (const QString& file : newestFirst) {
        const std::optional<BackupRecord> record = BackupRecord::readBeside(file);
        if (!record) {
            continue; // not known to be a backup of this database
        }
        const QString target = place(file);
        const QFileInfo there(target);
        if (!there.exists() && !there.isSymLink()) {
            copyOne(file, target, *record);
            copied.append(file);
            continue;
        }
        const std::optional<BackupRecord> theirs = BackupRecord::readBeside(target);
        const bool ours = theirs && !there.isSymLink() && theirs->kind == BackupRecord::Kind::Scheduled &&
                          theirs->database.sameAs(record->database) && theirs->describes(there);
        if (!ours || there.size() != QFileInfo(file).size()) {
            fail(u"%1 已有同名文件,不是本系统复制的或已被改动,没有覆盖"_s.arg(target));
        }
    }
    return copied;
}

void FolderCopyTarget::copyOne(const QString& file, const QString& target, BackupRecord record) const {
    PartialFile partial(target, modeOf(file), {});
    if (!partial.error().isEmpty()) {
        fail(
            u"无法在文件夹 %1 中写入:%2"_s.arg(m_folder, FailureReason::ofWords(partial.error()).sentence()));
    }
    if (const QString failed = DatabaseFileCopy::copy(file, partial.path(), {}); !failed.isEmpty()) {
        fail(u"复制 %1 到 %2 失败:%3"_s.arg(file, m_folder, FailureReason::ofWords(failed).sentence()));
    }
    // Checked before it takes the backup's name: a copy that fails is never there under it.
    if (QFileInfo(partial.path()).size() != QFileInfo(file).size()) {
        fail(u"%1 的副本大小与备份文件不同"_s.arg(target));
    }
    // The disk takes the copy while the check reads it from memory: the check costs no time of its
    // own unless it takes longer than the writing.
    std::future<QString> flushed = std::async(std::launch::async, [&partial] { return partial.flush(); });
    const QString bad = m_check ? m_check(partial.path()) : QString();
    if (const QString failed = flushed.get(); !failed.isEmpty()) {
        fail(u"无法写入副本 %1:%2"_s.arg(target, FailureReason::ofWords(failed).sentence()));
    }
    if (!bad.isEmpty()) {
        fail(u"%1 的副本未通过校验:%2"_s.arg(target, bad));
    }
    // The record goes first: a copy under the backup's name is always known as this system's.
    const QFileInfo written(partial.path());
    record.file = target;
    record.size = written.size();
    record.modified = written.lastModified();
    if (!record.writeBeside()) {
        fail(u"无法写入副本的记录 %1"_s.arg(BackupRecord::besideFile(target)));
    }
    if (const QString failed = partial.commit(); !failed.isEmpty()) {
        fail(u"无法完成副本 %1:%2"_s.arg(target, FailureReason::ofWords(failed).sentence()));
    }
}

void FolderCopyTarget::rotate(const BackupRetention& retention, const QString& newest, const QDateTime& now) {
    BackupRotation(m_folder + m_configuredName).rotate(retention, place(newest), now);
}

} // namespace qensys
