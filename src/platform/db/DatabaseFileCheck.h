#pragma once

#include "platform/error/FailureReason.h"

#include <QByteArray>
#include <QString>
#include <future>
#include <optional>

struct sqlite3;

namespace qensys {

// SQLite's quick check of a database file, on a thread of its own so that it reads beside other
// work (a copy, a restore): it reads every page and finds a damaged one. The file is opened
// read-only as unchangeable (a backup or a copy that nobody writes any more), so nothing is left
// beside it, and its own pages are read through a page cache of the usual size, not mapped.
//
//   DatabaseFileCheck check(file);
//   ... other work ...
//   if (const std::optional<FailureReason> failure = check.failure()) { damaged, unreadable }
class DatabaseFileCheck {
public:
    // Starts the check at once.
    explicit DatabaseFileCheck(const QString& file);
    // Stops a check still running and waits for its thread.
    ~DatabaseFileCheck();
    DatabaseFileCheck(const DatabaseFileCheck&) = delete;
    DatabaseFileCheck& operator=(const DatabaseFileCheck&) = delete;

    // SQLite's quick check of an open database on the caller's thread: why it failed, none when
    // it is sound.
    static std::optional<FailureReason> of(sqlite3* db);
    // The file's name as an SQLite URI that opens it read-only as unchangeable: without locks,
    // without reading or writing a -wal or -shm file beside it.
    static QByteArray unchangeableUri(const QString& file);

    // Whether the check has ended.
    bool ended();
    // Waits for the end: why the file failed (FailureKind::Damaged with SQLite's first finding
    // for a damaged page), none when it is sound.
    const std::optional<FailureReason>& failure();

private:
    sqlite3* m_db = nullptr;
    std::optional<FailureReason> m_failure;
    std::future<std::optional<FailureReason>> m_running;
};

} // namespace qensys
