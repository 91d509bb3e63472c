#pragma once

#include "maintenance/schedule/CopyDestination.h"
#include "maintenance/schedule/CopyTarget.h"
#include "platform/os/SftpClient.h"

#include <QMap>

namespace qensys {

// A folder on a server reached through sftp that copies go into; it must be there. A copy is
// put under a temporary name, renamed, and its size there compared with the backup's; the
// backup's record goes beside it. What this schedule wrote there is kept on this machine
// (copiesFile, by destination: each name and its size), so that the rotation there deletes only
// those, whatever else the folder holds.
class SftpCopyTarget : public CopyTarget {
public:
    SftpCopyTarget(const CopyDestination& destination, QString configuredFile, QString copiesFile);

    QStringList copyMissing(const QStringList& files) override;
    void rotate(const BackupRetention& retention, const QString& newest, const QDateTime& now) override;
    QString place(const QString& file) const override;

private:
    using Sizes = QMap<QString, qint64>; // by file name

    // The regular files in the folder there.
    Sizes listed() const;
    void copyOne(const QString& file);
    SftpClient::Result run(const QStringList& commands, const QString& localFolder = {}) const;
    Sizes written() const;
    void remember(const Sizes& names) const;

    QString m_text;
    QString m_folder; // on the server, with a trailing "/"
    QString m_configuredFile;
    QString m_copiesFile;
    SftpClient m_client;
    Sizes m_there;
};

} // namespace qensys
