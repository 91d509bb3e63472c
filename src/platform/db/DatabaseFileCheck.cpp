/*
 * Runs SQLite's quick check on a file opened read-only through an immutable URI, on a std::async
 * thread started by the constructor. ended polls the future without blocking, while failure blocks
 * for it. Either moves the result into m_failure, after which the future is no longer valid. An
 * open failure starts no thread and is stored at once. The destructor interrupts a running check
 * and waits for it before closing the handle.
 */
#include "platform/db/DatabaseFileCheck.h"

#include <QByteArrayView>
#include <QFile>
#include <cctype>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

FailureReason errorOf(sqlite3* db, int rc) {
    // With a handle, SQLite's message and extended code describe the failure. Without one, only
    // the code rc is known.
    const char* words = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return FailureReason::ofSqlite(db != nullptr ? sqlite3_extended_errcode(db) : rc,
                                   QString::fromUtf8(words), db != nullptr ? sqlite3_system_errno(db) : 0);
}

} // namespace

QByteArray DatabaseFileCheck::unchangeableUri(const QString& file) {
    QByteArray uri("file:");
    for (const char byte : QFile::encodeName(file)) {
        // Bytes outside this set are percent-encoded, so a '?', '#' or '%' in the path stays part
        // of the name. For example, a space becomes %20.
        if (QByteArrayView("/-._~").contains(byte) || std::isalnum(static_cast<unsigned char>(byte)) != 0) {
            uri += byte;
        } else {
            uri += '%' + QByteArray::number(static_cast<unsigned char>(byte), 16).rightJustified(2, '0');
        }
    }
    return uri + "?immutable=1";
}

DatabaseFileCheck::DatabaseFileCheck(const QString& file) {
    const int rc = sqlite3_open_v2(unchangeableUri(file).constData(), &m_db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        m_failure = errorOf(m_db, rc);
        return;
    }
    m_running = std::async(std::launch::async, [db = m_db] { return of(db); });
}

DatabaseFileCheck::~DatabaseFileCheck() {
    if (m_running.valid()) {
        sqlite3_interrupt(m_db);
        m_running.wait();
    }
    sqlite3_close_v2(m_db);
}

std::optional<FailureReason> DatabaseFileCheck::of(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    std::optional<FailureReason> failure;
    // quick_check(1) stops at the first problem, so its single row is either "ok" or that finding.
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const QString result =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        if (result != u"ok"_s) {
            failure = FailureReason(FailureKind::Damaged, result);
        }
    } else {
        failure = errorOf(db, SQLITE_ERROR);
    }
    sqlite3_finalize(statement);
    return failure;
}

bool DatabaseFileCheck::ended() {
    if (m_running.valid() && m_running.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        m_failure = m_running.get();
    }
    return !m_running.valid();
}

const std::optional<FailureReason>& DatabaseFileCheck::failure() {
    if (m_running.valid()) {
        m_failure = m_running.get();
    }
    return m_failure;
}

} // namespace qensys
