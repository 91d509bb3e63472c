#pragma once

#include <QString>

namespace qensys {

// What a backup to a file would write over, told before anything is written: the dialog asks
// before replacing another database's backup or a database, the command line wants --force.
struct BackupTarget {
    enum class Holds {
        Nothing,     // no file, an empty one, this database's own backup, or one the backup refuses anyway
        OtherBackup, // a backup of another database, or of one that cannot be told
        Database,    // a database itself
    };

    QString file;
    Holds holds = Holds::Nothing;
    QString whose; // which database, for the user

    bool needsConsent() const { return holds != Holds::Nothing; }
    // "中是另一个数据库的备份(...)" or "是一个数据库(...)": what follows the file's name.
    QString danger() const;
    // The command line's refusal: "文件 ... 中是另一个数据库的备份(...),没有覆盖!"
    QString refusal() const;
};

} // namespace qensys
