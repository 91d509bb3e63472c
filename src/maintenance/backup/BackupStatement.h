#pragma once

#include <QString>

namespace qensys::BackupStatement {

// The BACKUP DATABASE statement for database into file (already trimmed). direct false gives it
// with every quote doubled, ready to sit inside a quoted job command. A "]" in the name and a
// quote in the file name are escaped, so neither can end its bracket or literal early.
QString build(const QString& database, const QString& file, bool direct);

// The RESTORE DATABASE statement that replaces database with the content of file.
QString restore(const QString& database, const QString& file);

// The embedded database's RESTORE DATABASE that first copies the database into safetyCopy,
// under the same lock; with checkFile, file is checked beside the restore (WITH CHECKSUM).
QString restoreKeepingCopy(const QString& database, const QString& file, const QString& safetyCopy,
                           bool checkFile = false);

// RESTORE VERIFYONLY FROM DISK = N'file': checks that file holds a complete, readable backup.
QString verifyOnly(const QString& file);

// RESTORE HEADERONLY FROM DISK = N'file': one row per backup set the file holds.
QString headerOnly(const QString& file);

// A full backup of database into file that leaves the backup chain as it is (COPY_ONLY).
QString copyOnly(const QString& database, const QString& file);

// text as a Unicode literal, its quotes doubled.
QString unicodeLiteral(const QString& text);

} // namespace qensys::BackupStatement
