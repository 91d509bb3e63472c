/*
 * Brings up a private sshd step by step: find the programs, prepare /run/sshd when running as
 * root, pick a port, make the host and user keys, write authorized_keys, both configurations and
 * known_hosts, point QENSYS_SSH_CONFIG at the client configuration, start sshd and poll its log. A
 * failing step sets m_problem and returns, and the steps after it do not run. The destructor stops
 * sshd and puts the environment variable back.
 */
#include "SshServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qensys::test {

namespace {

// Total wait for sshd, polled every StepMs: at most 10000 / 50 = 200 polls.
constexpr int StartMs = 10000;
constexpr int StepMs = 50;

// A port nobody listens on now; the server takes it a moment later.
int freePort() {
    // Binding loopback with port 0 lets the kernel choose a free port, which getsockname reads
    // back. The socket is closed again so that sshd can bind the port. 0 means failure.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return port;
}

bool writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    // True only when the whole text was written. Truncate replaces old contents, which
    // setKnownHost relies on.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The key's type and its base64, as known_hosts wants them.
QByteArray publicKey(const QString& file) {
    // A .pub line is "type base64 comment". Only the first two space-separated fields are kept,
    // which drops the comment.
    return readFile(file + u".pub"_s).split(' ').mid(0, 2).join(' ');
}

} // namespace

SshServer::SshServer() {
    const QString sshd =
        QStandardPaths::findExecutable(u"sshd"_s, {u"/usr/sbin"_s, u"/usr/local/sbin"_s, u"/sbin"_s});
    if (sshd.isEmpty() || QStandardPaths::findExecutable(u"sftp"_s).isEmpty()) {
        // Kept apart from other problems so that a test can skip instead of failing.
        m_notInstalled = true;
        m_problem = u"OpenSSH (Debian's openssh-server and openssh-client) is not installed"_s;
        return;
    }
    // As root, sshd wants its privilege separation folder, which only its service makes.
    if (::geteuid() == 0 && !QDir(u"/run/sshd"_s).exists() && !QDir().mkpath(u"/run/sshd"_s)) {
        m_problem = u"cannot create /run/sshd"_s;
        return;
    }
    m_port = freePort();
    // keygen fills m_problem with ssh-keygen's error before returning false, and that text is
    // prefixed here. authorized_keys is a copy of the user's public key.
    if (!m_dir.isValid() || m_port == 0 || !keygen(u"host_key"_s) || !keygen(u"user_key"_s) ||
        !writeFile(m_dir.filePath(u"authorized_keys"_s), readFile(m_dir.filePath(u"user_key.pub"_s)))) {
        m_problem = u"cannot prepare the server's keys: "_s + m_problem;
        return;
    }
    const QString config = m_dir.filePath(u"sshd_config"_s);
    writeFile(config, u"HostKey %1\nListenAddress 127.0.0.1:%2\nAuthorizedKeysFile %3\nStrictModes no\n"
                      u"PasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\nPidFile none\n"
                      u"Subsystem sftp internal-sftp\nLogLevel VERBOSE\n"_s.arg(m_dir.filePath(u"host_key"_s))
                          .arg(m_port)
                          .arg(m_dir.filePath(u"authorized_keys"_s))
                          .toUtf8());
    // The client uses only the user key and only the temporary known_hosts; the global one is
    // /dev/null.
    writeFile(m_dir.filePath(u"ssh_config"_s),
              u"Host *\n  IdentityFile %1\n  IdentitiesOnly yes\n  UserKnownHostsFile %2\n"
              u"  GlobalKnownHostsFile /dev/null\n  UpdateHostKeys no\n"_s
                  .arg(m_dir.filePath(u"user_key"_s), m_dir.filePath(u"known_hosts"_s))
                  .toUtf8());
    // Needs m_port and host_key.pub, so it must come after the port and the keys.
    setKnownHost(KnownHost::Known);
    // Both the flag and the value are saved, because a variable that is set but empty is restored
    // differently from one that was unset.
    m_hadConfig = qEnvironmentVariableIsSet("QENSYS_SSH_CONFIG");
    m_savedConfig = qgetenv("QENSYS_SSH_CONFIG");
    qputenv("QENSYS_SSH_CONFIG", QFile::encodeName(m_dir.filePath(u"ssh_config"_s)));

    m_sshd.setStandardErrorFile(m_dir.filePath(u"sshd.log"_s));
    m_sshd.setStandardOutputFile(QProcess::nullDevice());
    // -D keeps sshd in the foreground so QProcess tracks it. -e sends its log to stderr, which
    // goes to sshd.log.
    m_sshd.start(sshd, {u"-D"_s, u"-e"_s, u"-f"_s, config});
    // Success returns. A dead process ends the wait early. Both a dead process and an expired
    // deadline end with the log in m_problem.
    for (QDeadlineTimer deadline(StartMs); !deadline.hasExpired(); QThread::msleep(StepMs)) {
        if (log().contains(u"Server listening"_s)) {
            return;
        }
        if (m_sshd.state() == QProcess::NotRunning) {
            break;
        }
    }
    m_problem = u"sshd did not start: "_s + log();
}

SshServer::~SshServer() {
    // terminate first; kill only if sshd has not finished within waitForFinished's default wait.
    if (m_sshd.state() != QProcess::NotRunning) {
        m_sshd.terminate();
        if (!m_sshd.waitForFinished()) {
            m_sshd.kill();
            m_sshd.waitForFinished();
        }
    }
    // Restores the previous value, or unsets the variable if it had none.
    if (m_port != 0 && !m_notInstalled) {
        if (m_hadConfig) {
            qputenv("QENSYS_SSH_CONFIG", m_savedConfig);
        } else {
            qunsetenv("QENSYS_SSH_CONFIG");
        }
    }
}

bool SshServer::keygen(const QString& file) {
    QProcess keygen;
    keygen.start(u"ssh-keygen"_s,
                 {u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, QString(), u"-f"_s, m_dir.filePath(file)});
    if (!keygen.waitForFinished() || keygen.exitCode() != 0) {
        m_problem = QString::fromLocal8Bit(keygen.readAllStandardError()) + keygen.errorString();
        return false;
    }
    return true;
}

QString SshServer::user() const {
    const passwd* entry = ::getpwuid(::geteuid());
    // The name of the effective user, or an empty string when there is no passwd entry.
    return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

QString SshServer::url(const QString& path) const {
    return u"sftp://%1@127.0.0.1:%2%3"_s.arg(user()).arg(m_port).arg(path);
}

QString SshServer::folder(const QString& name) const {
    QString path = m_dir.filePath(name);
    // The result of mkpath is ignored; the path is returned either way.
    QDir().mkpath(path);
    return path;
}

void SshServer::setKnownHost(KnownHost state) const {
    // known_hosts uses "[host]:port" for ports other than 22. Changed puts the user key where the
    // host key belongs, so the client sees a different key. Unknown leaves the file empty.
    QByteArray line = u"[127.0.0.1]:%1 "_s.arg(m_port).toUtf8();
    if (state == KnownHost::Known) {
        line += publicKey(m_dir.filePath(u"host_key"_s)) + '\n';
    } else if (state == KnownHost::Changed) {
        line += publicKey(m_dir.filePath(u"user_key"_s)) + '\n';
    } else {
        line.clear();
    }
    writeFile(m_dir.filePath(u"known_hosts"_s), line);
}

QString SshServer::fingerprint() const {
    QProcess keygen;
    keygen.start(u"ssh-keygen"_s, {u"-l"_s, u"-f"_s, m_dir.filePath(u"host_key.pub"_s)});
    keygen.waitForFinished();
    // ssh-keygen -l prints "bits fingerprint comment (type)"; section 1 is the second field.
    return QString::fromUtf8(keygen.readAllStandardOutput()).section(u' ', 1, 1);
}

QString SshServer::log() const {
    return QString::fromUtf8(readFile(m_dir.filePath(u"sshd.log"_s)));
}

} // namespace qensys::test
