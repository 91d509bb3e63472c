/*
 * Turns a BackupTarget into the texts shown to the user: danger names what the file holds, and
 * question and refusal wrap it with the file and whose.
 */
#include "maintenance/backup/BackupTarget.h"

using namespace Qt::StringLiterals;

namespace qensys {

QString BackupTarget::danger() const {
    switch (holds) {
    case Holds::OtherBackup:
        return u"中是另一个数据库的备份"_s;
    case Holds::Database:
        return u"是一个数据库"_s;
    case Holds::Nothing:
        break;
    }
    return {};
}

QString BackupTarget::question() const {
    return u"文件\n%1\n%2:\n%3\n覆盖后其中原有的内容将丢失,仍要覆盖吗?"_s.arg(file, danger(), whose);
}

QString BackupTarget::refusal() const {
    return u"文件 %1 %2:%3,没有覆盖!"_s.arg(file, danger(), whose);
}

} // namespace qensys
