#pragma once

#include "maintenance/backup/DatabaseIdentity.h"
#include "platform/db/Recordset.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

namespace qensys {

class Connection;
struct BackupContents;

// Reads what an embedded backup file holds: its company name, the newest date of its business
// data, the identity of the database it was taken of, and what it defines that the live database
// does not (views, triggers, virtual tables). The file is opened as one from outside
// (Connection::Access::ReadOnly), only plain tables that its own schema lists are read, and the
// whole reading stops at a short time limit: a file built to stall (a view that never ends, a
// column that takes long to compute) costs at most that.
class BackupContentsReader {
public:
    // Seconds the reading of one file may take.
    static constexpr int Seconds = 3;

    // live: the embedded database the file would replace.
    explicit BackupContentsReader(Connection& live);
    ~BackupContentsReader();
    BackupContentsReader(const BackupContentsReader&) = delete;
    BackupContentsReader& operator=(const BackupContentsReader&) = delete;

    // Fills companyName, newestBusinessDate (only withNewestDate: it searches every date column
    // of the business tables), unexpected and readingCut of contents, whose file and time are
    // set. False, with nothing filled, when the file cannot be opened as a database.
    bool read(BackupContents& contents, bool withNewestDate);

    // After read: the identity the file keeps, within what is left of the time; empty when it
    // keeps none.
    DatabaseIdentity keptIdentity();

private:
    // Gives the file's next statement the time that is left; false when none is.
    bool startStatement();
    // The rows of sql; nothing when the file refuses it or the time is up.
    std::optional<Recordset> run(const QString& sql, const QVariantList& params = {});
    QString newestBusinessDate(const QDateTime& taken);

    Connection& m_live;
    std::unique_ptr<Connection> m_file;
    QDeadlineTimer m_deadline;
    bool m_cut = false;
    QSet<QString> m_tables; // the file's plain tables, by the name SQLite matches
};

} // namespace qensys
