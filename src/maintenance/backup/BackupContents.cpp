/*
 * Turns a BackupContents into the lines the restore dialog shows, one fact per line, in a fixed
 * order.
 */
#include "maintenance/backup/BackupContents.h"

#include "maintenance/backup/BackupContentsReader.h"
#include "maintenance/backup/BackupRecord.h"

using namespace Qt::StringLiterals;

namespace qensys {

QStringList BackupContents::lines() const {
    // An unreadable file gives this single line and nothing else.
    if (!readable) {
        return {u"不是可用的备份文件: "_s + reason};
    }
    QStringList shown;
    QString first = u"大小: "_s + (size >= 0 ? BackupRecord::sizeText(size) : u"未知"_s);
    first += u"    时间: "_s + (time.isValid() ? time.toString(u"yyyy-MM-dd HH:mm:ss"_s) : u"未知"_s);
    shown << first;
    // A database name is set only for server backups, which get that one line. The other lines
    // describe an embedded file.
    if (!databaseName.isEmpty()) {
        shown << u"数据库: "_s + databaseName;
    } else {
        shown << (missingTables.isEmpty()
                      ? u"本系统数据库: 是"_s
                      : u"本系统数据库: 否 (缺少数据表 %1)"_s.arg(missingTables.join(u", "_s)));
        shown << u"公司名称: "_s + (companyName.isEmpty() ? u"(未设置)"_s : companyName);
        QString newest = newestBusinessDate.isEmpty() ? u"(无业务数据)"_s : newestBusinessDate;
        // A cut reading replaces any date found, because the search stopped before it covered
        // every date column.
        if (readingCut) {
            newest = u"(%1 秒内未能读完)"_s.arg(BackupContentsReader::Seconds);
        }
        shown << u"最新业务日期: "_s + newest;
    }
    // The same reason text also explains a failed check.
    shown << (verified ? u"校验: 已校验"_s : u"校验失败: "_s + reason);
    if (!unexpected.isEmpty()) {
        shown << unexpectedLine();
    }
    return shown;
}

QString BackupContents::unexpectedLine() const {
    // A file can define any number of them; a few name the kind of thing.
    constexpr qsizetype Named = 5;
    // With seven entries the line names the first five, joined by commas, and then gives the total
    // of 7.
    QString named = unexpected.mid(0, Named).join(u',');
    if (unexpected.size() > Named) {
        named += u",等 %1 项"_s.arg(unexpected.size());
    }
    return u"注意:此文件含有意外的内容(%1)"_s.arg(named);
}

} // namespace qensys
