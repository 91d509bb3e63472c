#pragma once

#include <QJsonObject>
#include <QString>

namespace qensys {

class Connection;

// Which database a backup is of, told by something that survives renaming the company and
// moving the database.
//
// Embedded: a random id that the database keeps in its Options table (row "DatabaseIdentity",
// with the file it was last seen in), created at its first backup. A backup is a copy of the
// database, so it carries its source's id. A database file whose id names another file that
// still holds the same id is a copy of that database (a test database made from it) and gets an
// id of its own; one whose id names a file that is gone was moved and keeps it.
// SQL Server: the server's name and the database's name, which the server also writes into the
// header of every backup.
struct DatabaseIdentity {
    QString id;       // "" when not known
    QString name;     // the database's name as the host names it
    QString location; // embedded: the database file; SQL Server: the server (never a connection string)

    bool isEmpty() const { return id.isEmpty(); }
    // Both name the same known database.
    bool sameAs(const DatabaseIdentity& other) const { return !isEmpty() && id == other.id; }
    // For the user: "数据库 [trel] (/srv/trel.db)".
    QString description() const;

    QJsonObject toJson() const;
    static DatabaseIdentity fromJson(const QJsonObject& json);

    enum class Use { ReadOnly, CreateWhenMissing };
    // The identity of the database on connection, named name by the host. ReadOnly writes
    // nothing and leaves the id empty where it would have to be created; a database that cannot
    // keep an id (no Options table, a read-only file) has none.
    static DatabaseIdentity of(Connection& connection, const QString& name, Use use);
    // The identity kept in the embedded database file open on file (a backup's is its
    // source's); empty when it keeps none.
    static DatabaseIdentity keptIn(Connection& file);
    // Writes identity into the embedded database on connection, where a restore has just put
    // the backup's.
    static void keep(Connection& connection, const DatabaseIdentity& identity);
};

} // namespace qensys
