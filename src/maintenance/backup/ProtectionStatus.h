#pragma once

#include "maintenance/backup/ProtectionFacts.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace qensys {

// How well one database is protected, in one level with its reasons: the last verified backup
// and its age, the scheduled runs, the next run, the copies at each destination and the last
// restore drill, judged against thresholds kept in Setting.ini, section "ProtectionStatus". The
// levels are numbered as monitoring checks exit.
class ProtectionStatus {
public:
    enum class Level { Normal = 0, Warning = 1, Critical = 2, Unknown = 3 };
    // 正常, 警告, 严重, 未知
    static QString levelName(Level level);

    // Which level each finding raises. In the settings file a level is written by its name;
    // anything else there leaves the default.
    struct Thresholds {
        Level runMissed = Level::Warning;    // RunMissed: a planned run left no record
        Level runFailed = Level::Warning;    // RunFailed: the last scheduled run failed
        Level copyFailed = Level::Warning;   // CopyFailed: the last copy to a destination failed
        Level drillFailed = Level::Critical; // DrillFailed: the last restore drill failed
        // StaleIntervals: 严重 when no verified backup is younger than this many planned intervals.
        int staleIntervals = 2;
        // LateMinutes: how long after its planned time a run may take to leave its record.
        int lateMinutes = 60;

        static Thresholds load(const QString& iniPath);
    };

    struct Finding {
        Level level;
        QString reason;
    };

    static ProtectionStatus evaluate(const ProtectionFacts& facts, const Thresholds& thresholds,
                                     const QDateTime& now);
    // The status of the database at location, from what appPath holds (see ProtectionFacts::gather).
    static ProtectionStatus of(const QString& appPath, Connection::Backend backend, const QString& location,
                               const DatabaseIdentity& database, const QDateTime& now);
    // A status that could not be told, for the reason given.
    static ProtectionStatus unknown(const QString& reason);

    Level level() const { return m_level; }
    // What raised the level, the most serious first; empty when all is well.
    QStringList reasons() const;
    // One line for the user: the level, then the reasons or, when all is well, the last verified
    // backup and the next run.
    QString sentence() const;
    // "level", "reasons" and the facts behind them.
    QJsonObject toJson() const;

private:
    void add(Level level, const QString& reason);

    Level m_level = Level::Normal;
    QList<Finding> m_findings;
    QString m_summary;
    QJsonObject m_details;
};

} // namespace qensys
