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
    // The dialog's question before writing over it.
    QString question() const;
    // Where nobody is asked: "文件 ... 中是另一个数据库的备份:...,没有覆盖!"
    QString refusal() const;

private:
    // What follows the file's name: "中是另一个数据库的备份" or "是一个数据库".
    QString danger() const;
};

} // namespace qensys
