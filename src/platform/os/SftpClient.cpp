#include "platform/os/SftpClient.h"

#include "platform/error/ComError.h"

#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Source = u"SftpClient"_s;

// sftp's batch reader takes a backslash before any character as that character, except before
// the pattern characters ? * [, where it stays for the later pattern match to take; a pattern
// character without one is itself in a command that takes its path as it is.
QString escaped(const QString& path, bool patterns) {
    if (path.contains(u'\n') || path.contains(u'\r') || path.contains(QChar(0))) {
        throw ComError(ErrorNumber::Application,
                       u"路径 %1 含有换行符,无法通过 sftp 传送"_s.arg(QString(path).replace(u'\n', u' ')),
                       Source);
    }
    QString word;
    word.reserve(path.size() * 2);
    for (const QChar c : path) {
        const bool plain = c.unicode() > 0x7f || c.isLetterOrNumber() || c == u'/' || c == u'.' ||
                           c == u'_' || (!patterns && (c == u'?' || c == u'*' || c == u'['));
        if (!plain) {
            word += u'\\';
        }
        word += c;
    }
    return word;
}

// The key the server showed, from the client's own account of the session.
QString fingerprintIn(const QString& errors) {
    static const QRegularExpression shown(u"Server host key: (\\S+) (\\S+)"_s);
    const QRegularExpressionMatch match = shown.match(errors);
    return match.hasMatch() ? match.captured(1) + u' ' + match.captured(2) : u"(未知)"_s;
}

} // namespace

SftpClient::SftpClient(QString user, QString host, int port)
    : m_user(std::move(user)), m_host(std::move(host)), m_port(port) {}

QString SftpClient::word(const QString& path) {
    return escaped(path, false);
}

QString SftpClient::pattern(const QString& path) {
    return escaped(path, true);
}

QString SftpClient::configFile() {
    return qEnvironmentVariable("QENSYS_SSH_CONFIG");
}

QString SftpClient::describeFailure(const QString& errors) const {
    const QString server = m_port > 0 ? u"%1:%2"_s.arg(m_host).arg(m_port) : m_host;
    if (errors.contains(u"REMOTE HOST IDENTIFICATION HAS CHANGED"_s)) {
        return u"服务器 %1 的主机密钥与 known_hosts 中记录的不同,已拒绝连接(它现在的密钥指纹: %2)。"
               u"可能有人冒充该服务器;确认服务器确实更换了密钥后,再更新 known_hosts。"_s.arg(
                   server, fingerprintIn(errors));
    }
    if (errors.contains(u"Host key verification failed"_s)) {
        return u"服务器 %1 的主机密钥不在 known_hosts 中,已拒绝连接(它的密钥指纹: %2)。"
               u"向服务器管理员核对指纹无误后,把密钥加入 known_hosts。"_s.arg(server, fingerprintIn(errors));
    }
    QStringList lines;
    for (const QString& line : errors.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u"debug1:"_s) && !line.trimmed().isEmpty()) {
            lines.append(line.trimmed());
        }
    }
    return lines.isEmpty() ? u"sftp 异常结束"_s : lines.join(u' ');
}

SftpClient::Result SftpClient::run(const QStringList& commands, const QString& localFolder) const {
    // Verbose only for the line that names the server's key, which a refused key is shown with.
    QStringList arguments{u"-v"_s,
                          u"-b"_s,
                          u"-"_s,
                          u"-o"_s,
                          u"BatchMode=yes"_s,
                          u"-o"_s,
                          u"StrictHostKeyChecking=yes"_s,
                          u"-o"_s,
                          u"ConnectTimeout=30"_s,
                          u"-o"_s,
                          u"ServerAliveInterval=15"_s,
                          u"-o"_s,
                          u"ServerAliveCountMax=4"_s};
    if (const QString config = configFile(); !config.isEmpty()) {
        arguments << u"-F"_s << config;
    }
    if (m_port > 0) {
        arguments << u"-P"_s << QString::number(m_port);
    }
    arguments << u"--"_s << m_user + u'@' + m_host;
    QProcess process;
    process.setWorkingDirectory(localFolder);
    process.start(u"sftp"_s, arguments);
    Result result;
    if (!process.waitForStarted()) {
        // Qt's own words for it are English and say no more than this.
        result.reason = u"无法启动 sftp(请安装 OpenSSH 客户端)"_s;
        return result;
    }
    process.write((commands.join(u'\n') + u'\n').toUtf8());
    process.closeWriteChannel();
    // Hangs end by the client's own time-outs (ConnectTimeout, ServerAlive*), whatever the size.
    process.waitForFinished(-1);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QStringList output;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        if (!line.startsWith(u"sftp> "_s)) {
            output.append(line);
        }
    }
    result.output = output.join(u'\n');
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!result.ok) {
        result.reason = describeFailure(errors);
    }
    return result;
}

} // namespace qensys
