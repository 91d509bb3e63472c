#pragma once

#include <QString>
#include <QStringList>

namespace qensys {

// A session of the system's OpenSSH sftp client on one server, its commands given as a batch.
// Authentication is by the user's own keys only, never a password (BatchMode), and the server's
// host key must already be in known_hosts: an unknown or changed key fails the session, and the
// failure shows the key's fingerprint. The server, the user and the port are separate arguments
// of the client; no shell is involved.
class SftpClient {
public:
    SftpClient(QString user, QString host, int port);

    struct Result {
        bool ok = false;
        QString output; // the commands' output, without the echo of the commands
        QString reason; // why the session failed, in the system's words where it knows them
    };
    // Runs the commands in one session, stopping at the first that fails; files named by a
    // relative local path are taken from localFolder.
    Result run(const QStringList& commands, const QString& localFolder) const;

    // A path as one word of a command that takes it as it is (put's target, rename). Raises
    // when the batch cannot carry it (a line break).
    static QString word(const QString& path);
    // A path as one word of a command that expands patterns (ls, rm), matching only itself.
    static QString pattern(const QString& path);

    // The ssh configuration file that sessions read instead of ~/.ssh/config:
    // QENSYS_SSH_CONFIG when set.
    static QString configFile();

private:
    QString describeFailure(const QString& errors) const;

    QString m_user;
    QString m_host;
    int m_port;
};

} // namespace qensys
