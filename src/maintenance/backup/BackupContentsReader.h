#pragma once

namespace qensys {

class Connection;
struct BackupContents;

// Reads what an embedded backup file holds: its company name, the newest date of its business
// data, and what it defines that the live database does not (views, triggers, virtual tables).
// The file is opened as one from outside (Connection::Access::ReadOnly), only plain tables that
// its own schema lists are read, and the whole reading stops at a short time limit: a file built
// to stall (a view that never ends, a column that takes long to compute) costs at most that.
class BackupContentsReader {
public:
    // Seconds the reading of one file may take.
    static constexpr int Seconds = 3;

    // live: the embedded database the file would replace.
    explicit BackupContentsReader(Connection& live);

    // Fills companyName, newestBusinessDate, unexpected and readingCut of contents, whose file
    // and time are set. False, with nothing filled, when the file cannot be opened as a database.
    bool read(BackupContents& contents);

private:
    Connection& m_live;
};

} // namespace qensys
