#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace qensys {

// Which of a database's scheduled backups are kept: the newest Keep, and besides them the newest
// backup of each of the last KeepDaily days, KeepWeekly ISO weeks and KeepMonthly months that
// have backups; a file kept by any rule stays. Section "ScheduledBackup" of Setting.ini, taken
// into each installed schedule. With the three generations at 0, Keep alone holds, as it did
// before there were generations.
struct BackupRetention {
    int keep = 7;
    int daily = 7;
    int weekly = 4;
    int monthly = 12;

    static BackupRetention keepOnly(int keep);

    bool operator==(const BackupRetention&) const = default;

    bool keepsGenerations() const { return daily > 0 || weekly > 0 || monthly > 0; }

    // The four keys of section "ScheduledBackup" of iniPath; nullopt when none of them is there.
    // A Keep that is not a whole number >= 1 reads as 7, a generation that is not one >= 0 as its
    // default. When Keep is there and no generation is, the generations are 0: a file written
    // before there were generations keeps what it kept.
    static std::optional<BackupRetention> read(const QString& iniPath);
    bool write(const QString& iniPath) const;

    // One line for the user: "保留最近 7 个,每天 7 天,每周 4 周,每月 12 个月".
    QString sentence() const;

    struct DatedFile {
        QString file;
        QDateTime when; // the run's time, from the name
    };
    // The files of files (oldest first; of equal times the later one is the newer) that these
    // rules let go, oldest first. newest, when given, is the file just written: it is kept and
    // counts as the newest whatever its date. With generations, a file dated after now (written
    // while the clock was ahead, or now is behind) is kept and takes no generation's place, so a
    // wrong clock never pushes out the real backups; it joins them once now has passed its date.
    QStringList expired(const QList<DatedFile>& files, const QDateTime& now,
                        const QString& newest = {}) const;
};

} // namespace qensys
