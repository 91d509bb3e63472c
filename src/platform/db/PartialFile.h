#pragma once

#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace qensys {

// A copy in the making: written beside its target under a name of its own (the target's name,
// ".partial-" and six letters or digits) and renamed over the target once complete and on disk,
// so that the target never holds half a copy. It has the permission bits it is given from its
// creation on. While it is written it holds a lock on itself, and when it lies outside the
// database's folder a link there (".partial-copy-" and six letters or digits) names it: what a
// killed program left is found by the next copy of the same database, wherever it lies.
class PartialFile {
public:
    // Creates the file beside target; error() says why it could not.
    PartialFile(const QString& target, mode_t mode, const QString& databaseFolder);
    // Removes the file and its link unless it was committed.
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const QString& error() const { return m_error; }
    const QString& path() const { return m_path; }

    // Flushes the file to disk; the system's reason when it cannot, else "". It may run on
    // another thread while this one reads the file.
    QString flush() const;
    // Flushes the file to disk and renames it over the target; the system's reason when it
    // cannot, else "".
    QString commit();

    // Removes the partial files that no running copy holds: those in folders and those the
    // links in databaseFolder name. A file that cannot be a copy of a database is left alone.
    static void removeAbandoned(const QStringList& folders, const QString& databaseFolder);

private:
    QString m_target;
    QString m_path;
    QString m_link;
    QString m_error;
    int m_fd = -1;
    bool m_committed = false;
};

} // namespace qensys
