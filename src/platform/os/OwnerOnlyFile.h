#pragma once

#include <QByteArray>
#include <QString>

namespace qensys {

// A file that holds a secret, such as an ODBC connection string with its password: only the
// user who owns it may read or write it.
class OwnerOnlyFile {
public:
    // Makes path such a file: when absent, created so (and empty) from its first byte. A QSaveFile
    // that later replaces the file keeps that mode. Raises, naming the file, on failure.
    static void prepare(const QString& path, const QString& source);

    // Raises, naming the file, unless the running user owns it and nobody else may read or write
    // it: a secret others could read is known to them, one they could write is theirs to choose.
    static void requireOwnerOnly(const QString& path, const QString& source);

    // The file's bytes, under the same condition.
    static QByteArray read(const QString& path, const QString& source);

    // Replaces path with bytes in one step, through a file readable by the owner only that is on
    // disk before the rename: a reader sees the old file or the new one, never a part. False on
    // failure, which leaves the old file as it was.
    static bool replace(const QString& path, const QByteArray& bytes);
};

} // namespace qensys
