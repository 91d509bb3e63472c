#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <functional>

namespace qensys {

class Connection;

// A restore drill: proves that a backup restores and passes the full check, without touching the
// database. The backup is restored into a scratch database that no program uses (embedded: a
// copy beside the backup, ".qensys-drill-<process>.db"; SQL Server: the database
// "<database>_qensys_drill" with its files moved to the server's default folders), checked in
// full (embedded: PRAGMA integrity_check and foreign_key_check; SQL Server: DBCC CHECKDB), each
// table's rows compared with the record beside the backup when it has them, and the scratch
// removed, also after a failure. One that a killed drill left is removed by the next drill.
class BackupDrill {
public:
    enum class Step { Restore, Check, Count };
    // done and total in bytes while the backup is copied; 0 and 0 while the amount is not known.
    using Progress = std::function<void(Step step, qint64 done, qint64 total)>;
    static QString stepCaption(Step step);

    struct Outcome {
        QDateTime when;
        bool ok = false;
        QString file;
        QString reason; // why it failed, in the system's words; empty when ok
    };

    BackupDrill(Connection& connection, QString database);
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Raises nothing: a drill that cannot run has failed, and the outcome says why. original,
    // when given, is the backup that file is a copy of (at a destination): its record is the one
    // compared, so the copy must have the original's checksum and rows.
    Outcome run(const QString& file, const QString& original = {});

    // Where the embedded drill of file puts its scratch database for this process.
    static QString scratchFileFor(const QString& file);

private:
    void report(Step step, qint64 done, qint64 total) const;
    QMap<QString, qint64> drillEmbedded(const QString& file, QString& checksum);
    QMap<QString, qint64> drillServer(const QString& file);
    // The full check on a connection in the scratch database; raises with the first problem.
    static void checkEmbedded(Connection& scratch);

    Connection& m_connection;
    QString m_database;
    Progress m_progress;
};

} // namespace qensys
