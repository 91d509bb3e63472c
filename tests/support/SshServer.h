#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace qensys::test {

// A real OpenSSH server for a test: sshd on 127.0.0.1 at a free port, running as the current
// user, with a throwaway host key and user key in a temporary folder of its own; stopped when it
// goes. While it lives, QENSYS_SSH_CONFIG names a client configuration with that user key and a
// known_hosts that holds the host key, so the system's sftp reaches it and nothing else.
class SshServer {
public:
    SshServer();
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    // Why it does not run ("" when it does); the test is to be skipped when sshd is not installed.
    const QString& problem() const { return m_problem; }
    bool notInstalled() const { return m_notInstalled; }

    int port() const { return m_port; }
    QString user() const;
    // "sftp://USER@127.0.0.1:PORT" followed by path.
    QString url(const QString& path) const;
    // A folder of the temporary folder, made for the test's files.
    QString folder(const QString& name) const;

    // known_hosts without the server's key, or with another key in its place, or as it was.
    enum class KnownHost { Unknown, Changed, Known };
    void setKnownHost(KnownHost state) const;
    // The server's host key as the client shows it: "SHA256:...".
    QString fingerprint() const;
    // What the server logged.
    QString log() const;

private:
    bool keygen(const QString& file);

    QTemporaryDir m_dir;
    QProcess m_sshd;
    int m_port = 0;
    QString m_problem;
    bool m_notInstalled = false;
    QByteArray m_savedConfig;
    bool m_hadConfig = false;
};

} // namespace qensys::test
