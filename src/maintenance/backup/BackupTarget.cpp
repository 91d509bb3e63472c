#include "maintenance/backup/BackupTarget.h"

using namespace Qt::StringLiterals;

namespace qensys {

QString BackupTarget::danger() const {
    switch (holds) {
    case Holds::OtherBackup:
        return u"中是另一个数据库的备份(%1)"_s.arg(whose);
    case Holds::Database:
        return u"是一个数据库(%1)"_s.arg(whose);
    case Holds::Nothing:
        break;
    }
    return {};
}

QString BackupTarget::refusal() const {
    return u"文件 %1 %2,没有覆盖!"_s.arg(file, danger());
}

} // namespace qensys
