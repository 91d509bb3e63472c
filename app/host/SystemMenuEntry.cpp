/*
 * The list is kept in menu order: codes 10 to 80 in steps of ten, then 1000.
 */
#include "SystemMenuEntry.h"

namespace qensys::host {

using namespace Qt::StringLiterals;

QList<SystemMenuEntry> SystemMenuEntry::all() {
    return {
        {10, u"系统设置(&O)"_s},      {20, u"尺码构造(&Z)"_s},   {30, u"单据打印设置(&P)"_s},
        {40, u"数据初始化(&I)..."_s}, {50, u"数据库备份(&B)"_s}, {60, u"系统更新(&U)"_s},
        {70, u"修改密码(&W)"_s},      {80, u"数据库恢复(&R)"_s}, {1000, u"生产物料选项(&M)"_s},
    };
}

} // namespace qensys::host
