#include "maintenance/backup/BackupContents.h"

#include "maintenance/backup/BackupRecord.h"

using namespace Qt::StringLiterals;

namespace qensys {

QStringList BackupContents::lines() const {
    if (!readable) {
        return {u"不是可用的备份文件: "_s + reason};
    }
    QStringList shown;
    QString first = u"大小: "_s + (size >= 0 ? BackupRecord::sizeText(size) : u"未知"_s);
    first += u"    时间: "_s + (time.isValid() ? time.toString(u"yyyy-MM-dd HH:mm:ss"_s) : u"未知"_s);
    shown << first;
    if (!databaseName.isEmpty()) {
        shown << u"数据库: "_s + databaseName;
    } else {
        shown << (missingTables.isEmpty()
                      ? u"本系统数据库: 是"_s
                      : u"本系统数据库: 否 (缺少数据表 %1)"_s.arg(missingTables.join(u", "_s)));
        shown << u"公司名称: "_s + (companyName.isEmpty() ? u"(未设置)"_s : companyName);
        shown << u"最新业务日期: "_s +
                     (newestBusinessDate.isEmpty() ? u"(无业务数据)"_s : newestBusinessDate);
    }
    shown << (verified ? u"校验: 已校验"_s : u"校验失败: "_s + reason);
    return shown;
}

} // namespace qensys
