#include "maintenance/backup/BackupContentsReader.h"

#include "maintenance/backup/BackupContents.h"
#include "platform/db/Connection.h"
#include "platform/error/ComError.h"
#include "platform/services/SqlIdentifier.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString SchemaQuery = u"SELECT type, name, rootpage, sql FROM sqlite_master ORDER BY rowid"_s;

// A name as SQLite matches it: ASCII letters without regard to case, anything else as it is.
QString nameKey(const QString& name) {
    QString key = name;
    for (QChar& c : key) {
        if (c.unicode() < 0x80) {
            c = c.toLower();
        }
    }
    return key;
}

// What a schema entry is, in the restore dialog's words, when it is something no reading may
// run: a view, a trigger, a virtual table (a table without pages of its own); "" otherwise.
QString kindOf(const Recordset& entry) {
    const QString type = entry.text(u"type"_s);
    if (type == u"view"_s) {
        return u"视图"_s;
    }
    if (type == u"trigger"_s) {
        return u"触发器"_s;
    }
    if (type == u"table"_s && entry.text(u"rootpage"_s).toLongLong() <= 0) {
        return u"虚拟表"_s;
    }
    return {};
}

// An entry as the live schema must hold it for the file's entry to be expected.
QString definitionOf(const Recordset& entry) {
    return entry.text(u"type"_s) + u'\n' + nameKey(entry.text(u"name"_s)) + u'\n' + entry.text(u"sql"_s);
}

QSet<QString> liveDefinitions(Connection& live) {
    QSet<QString> definitions;
    try {
        for (Recordset entries = live.execute(SchemaQuery); !entries.eof(); entries.moveNext()) {
            definitions.insert(definitionOf(entries));
        }
    } catch (const ComError&) {
        // Without the live schema, every view, trigger and virtual table of the file is unexpected.
    }
    return definitions;
}

QString firstText(std::optional<Recordset> rows) {
    return rows && !rows->eof() ? rows->text(rows->columns().first()) : QString();
}

} // namespace

BackupContentsReader::BackupContentsReader(Connection& live)
    : m_live(live), m_deadline(qint64{Seconds} * 1000) {}

BackupContentsReader::~BackupContentsReader() = default;

bool BackupContentsReader::startStatement() {
    if (m_cut || m_deadline.hasExpired()) {
        m_cut = true;
        return false;
    }
    constexpr qint64 Second = 1000;
    m_file->setCommandTimeout(static_cast<int>((m_deadline.remainingTime() + Second - 1) / Second));
    return true;
}

std::optional<Recordset> BackupContentsReader::run(const QString& sql, const QVariantList& params) {
    if (!startStatement()) {
        return std::nullopt;
    }
    try {
        return m_file->execute(sql, params);
    } catch (const ComError& error) {
        m_cut = error.number() == ErrorNumber::QueryTimeout || m_deadline.hasExpired();
        return std::nullopt;
    }
}

bool BackupContentsReader::read(BackupContents& contents, bool withNewestDate) {
    try {
        m_file = m_live.openPeer(contents.file, Connection::Access::ReadOnly);
    } catch (const ComError&) {
        return false;
    }
    std::optional<Recordset> schema = m_file ? run(SchemaQuery) : std::nullopt;
    if (!schema) {
        m_file.reset();
        return false;
    }
    const QSet<QString> live = liveDefinitions(m_live);
    for (; !schema->eof(); schema->moveNext()) {
        const QString kind = kindOf(*schema);
        if (kind.isEmpty() && schema->text(u"type"_s) == u"table"_s) {
            m_tables.insert(nameKey(schema->text(u"name"_s)));
        } else if (!kind.isEmpty() && !live.contains(definitionOf(*schema))) {
            contents.unexpected << kind + u' ' + schema->text(u"name"_s);
        }
    }
    if (m_tables.contains(nameKey(u"Options"_s))) {
        contents.companyName =
            firstText(run(u"SELECT Data FROM Options WHERE Name = 'CompanyName'"_s)).trimmed();
    }
    if (withNewestDate) {
        contents.newestBusinessDate = newestBusinessDate(contents.time);
    }
    contents.readingCut = m_cut;
    return true;
}

DatabaseIdentity BackupContentsReader::keptIdentity() {
    if (!m_file || !m_tables.contains(nameKey(u"Options"_s)) || !startStatement()) {
        return {};
    }
    return DatabaseIdentity::keptIn(*m_file);
}

// The newest date of the business data: the date columns of the tables the deletion plan lists
// as business data, dates after the backup itself (planned deliveries) left out.
QString BackupContentsReader::newestBusinessDate(const QDateTime& taken) {
    if (!m_tables.contains(nameKey(u"TrelTableAdd"_s))) {
        return {};
    }
    QStringList planned;
    if (std::optional<Recordset> plan = run(u"SELECT DISTINCT TableName FROM TrelTableAdd"_s)) {
        for (; !plan->eof(); plan->moveNext()) {
            planned << plan->text(u"TableName"_s).trimmed();
        }
    }
    const QString limit = taken.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    QString newest;
    for (const QString& table : planned) {
        if (!m_tables.contains(nameKey(table))) {
            continue;
        }
        const std::optional<Recordset> empty =
            run(u"SELECT * FROM "_s + bracketName(table) + u" WHERE 1 = 0"_s);
        for (const QString& column : empty ? empty->columns() : QStringList()) {
            if (column.endsWith(u"Date"_s, Qt::CaseInsensitive)) {
                const QString date = firstText(run(u"SELECT MAX(%1) AS D FROM %2 WHERE %1 <= ?"_s.arg(
                                                       bracketName(column), bracketName(table)),
                                                   {limit}));
                newest = std::max(newest, date.left(10));
            }
        }
    }
    return newest;
}

} // namespace qensys
