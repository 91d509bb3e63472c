/*
 * Works out and stores which database a connection is on. On a server the identity is built from
 * the server's name and the database's name. For an embedded file, of reads the id kept in
 * Options, adopts it when it was stored here or its stored file no longer holds it, and otherwise,
 * unless ReadOnly, creates a new id. keep writes the id and location back.
 */
#include "maintenance/backup/DatabaseIdentity.h"

#include "platform/db/BackupDevice.h"
#include "platform/db/Connection.h"
#include "platform/error/ComError.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>
#include <memory>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString RowName = u"DatabaseIdentity"_s;

bool embedded(const Connection& connection) {
    return connection.backend() == Connection::Backend::Embedded;
}

QString serverName(Connection& connection) {
    try {
        Recordset rows = connection.execute(u"SELECT @@SERVERNAME AS ServerName"_s);
        // A failed query or an empty result gives "", so the identity becomes "/" followed by the
        // name.
        return rows.eof() ? QString() : rows.text(u"ServerName"_s);
    } catch (const ComError&) {
        return {};
    }
}

// Whether the database file at location still holds id: then a database that carries the same id
// elsewhere is a copy of it. A file there that cannot be read counts as holding it.
bool stillHeldAt(const Connection& connection, const QString& location, const QString& id) {
    if (!QFileInfo(location).isFile()) {
        return false;
    }
    try {
        const std::unique_ptr<Connection> other = connection.openPeer(location, Connection::Access::ReadOnly);
        // A null peer connection counts as holding the id, as does any failure to open or read it.
        return !other || DatabaseIdentity::keptIn(*other).id == id;
    } catch (const ComError&) {
        return true;
    }
}

} // namespace

QString DatabaseIdentity::description() const {
    const QString named = u"数据库 [%1]"_s.arg(name);
    return location.isEmpty() ? named : named + u" ("_s + location + u')';
}

QJsonObject DatabaseIdentity::toJson() const {
    return {{u"id"_s, id}, {u"name"_s, name}, {u"location"_s, location}};
}

DatabaseIdentity DatabaseIdentity::fromJson(const QJsonObject& json) {
    return {json.value(u"id"_s).toString(), json.value(u"name"_s).toString(),
            json.value(u"location"_s).toString()};
}

DatabaseIdentity DatabaseIdentity::keptIn(Connection& file) {
    try {
        Recordset rows = file.execute(u"SELECT Data FROM Options WHERE Name = ?"_s, {RowName});
        if (rows.eof()) {
            return {};
        }
        const QJsonObject kept = QJsonDocument::fromJson(rows.text(u"Data"_s).toUtf8()).object();
        const QString location = kept.value(u"file"_s).toString();
        // The name comes from the stored file: /srv/trel.db gives trel.
        return {kept.value(u"id"_s).toString(), QFileInfo(location).completeBaseName(), location};
    } catch (const ComError&) {
        return {};
    }
}

void DatabaseIdentity::keep(Connection& connection, const DatabaseIdentity& identity) {
    const QString data =
        QString::fromUtf8(QJsonDocument(QJsonObject{{u"id"_s, identity.id}, {u"file"_s, identity.location}})
                              .toJson(QJsonDocument::Compact));
    // Updates the row when it exists and inserts it otherwise, so a second row is not added.
    const bool present = !connection.execute(u"SELECT Name FROM Options WHERE Name = ?"_s, {RowName}).eof();
    connection.execute(present ? u"UPDATE Options SET Data = ? WHERE Name = ?"_s
                               : u"INSERT INTO Options (Data, Name) VALUES (?, ?)"_s,
                       {data, RowName});
}

DatabaseIdentity DatabaseIdentity::of(Connection& connection, const QString& name, Use use) {
    if (!embedded(connection)) {
        const QString server = serverName(connection);
        return {server + u'/' + name, name, server};
    }
    DatabaseIdentity self{{}, name, connection.location()};
    const DatabaseIdentity kept = keptIn(connection);
    // Compared both as text and through BackupDevice::sameFile, so a differently written path to
    // this same file still counts as here.
    const bool here = kept.location == self.location || BackupDevice::sameFile(kept.location, self.location);
    // A kept id is adopted when it was stored here, or when its file is gone or holds another id
    // (a move). When that file still holds the same id, this is a copy and falls to the branches
    // below.
    if (!kept.isEmpty() && (here || !stillHeldAt(connection, kept.location, kept.id))) {
        self.id = kept.id;
        if (here || use == Use::ReadOnly) {
            return self;
        }
    } else if (use == Use::ReadOnly) {
        return self;
    } else {
        self.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    try {
        keep(connection, self);
    } catch (const ComError&) {
        // Failing to keep the id leaves it empty, so a database that cannot store it has none.
        return {{}, name, self.location};
    }
    return self;
}

} // namespace qensys
