#include "platform/os/SystemdUserTimer.h"

#include "platform/error/ComError.h"
#include "platform/os/OwnerOnlyFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Source = u"SystemdUserTimer"_s;

// Why systemd would not start path as the executable of ExecStart=, or an empty text: it takes an
// absolute path without quotes, backslashes or control characters, however they are escaped.
QString executableRefusal(const QString& path) {
    const bool unsafe = std::any_of(path.cbegin(), path.cend(), [](QChar c) {
        return c == u'"' || c == u'\'' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
    if (!unsafe && path.startsWith(u'/') && !path.endsWith(u'/')) {
        return {};
    }
    return u"systemd 不能执行程序 %1: 程序路径必须是绝对路径,不能含有引号、反斜杠或控制字符,"
           "请把程序放在不含这些字符的文件夹中!"_s.arg(path);
}

// One ExecStart word, in double quotes, where systemd reads C escapes: a backslash and a quote are
// escaped, a control character (a line break would end the setting) is written as \xHH, and '%',
// which starts a specifier, is doubled. Variables are not expanded: the command starts with ':'.
QString unitWord(const QString& word) {
    QString quoted(u'"');
    for (const QChar c : word) {
        if (c == u'\\' || c == u'"') {
            quoted += u'\\';
            quoted += c;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            quoted += u"\\x%1"_s.arg(c.unicode(), 2, 16, QChar(u'0'));
        } else if (c == u'%') {
            quoted += u"%%"_s;
        } else {
            quoted += c;
        }
    }
    return quoted + u'"';
}

// The file's text, or nullopt when there is none.
std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// Owner-only from the first byte: the unit names the user's folders and files. QSaveFile keeps
// the mode of the file it replaces.
void writeFile(const QString& path, const QByteArray& text) {
    OwnerOnlyFile::prepare(path, Source);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        throw ComError(ErrorNumber::Application, u"无法写入 %1: %2"_s.arg(path, file.errorString()), Source);
    }
}

// Puts a file back as it was: its old text, or no file.
void restoreFile(const QString& path, const std::optional<QByteArray>& old) {
    if (!old) {
        QFile::remove(path);
        return;
    }
    try {
        writeFile(path, *old);
    } catch (const ComError&) {
        // The failure that made the install undo itself is the one to report.
    }
}

} // namespace

SystemdUserTimer::SystemdUserTimer(const QDir& unitFolder, std::unique_ptr<ProcessRunner> runner)
    : m_folder(unitFolder), m_runner(std::move(runner)) {}

QString SystemdUserTimer::kind() const {
    return u"systemd 用户定时器"_s;
}

QDir SystemdUserTimer::defaultUnitFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/systemd/user"_s);
}

QString SystemdUserTimer::path(const QString& name, const char* suffix) const {
    return m_folder.filePath(name + QString::fromLatin1(suffix));
}

QString SystemdUserTimer::serviceText(const DailyTask& task) {
    const QString refusal = executableRefusal(task.command.value(0));
    if (!refusal.isEmpty()) {
        throw ComError(ErrorNumber::Application, refusal, Source);
    }
    QStringList words;
    for (const QString& word : task.command) {
        words.append(unitWord(word));
    }
    return u"[Unit]\nDescription=%1\n\n[Service]\nType=oneshot\nExecStart=:%2\n"_s.arg(task.description,
                                                                                       words.join(u' '));
}

QString SystemdUserTimer::timerText(const DailyTask& task) {
    // Not persistent: a run missed while the machine was off is not made up on another day, as
    // the server's agent does not either.
    return u"[Unit]\nDescription=%1\n\n[Timer]\nOnCalendar=*-*-* %2\nAccuracySec=1s\nPersistent=false\n\n"
           "[Install]\nWantedBy=timers.target\n"_s.arg(task.description, task.at.toString(u"HH:mm:ss"_s));
}

void SystemdUserTimer::systemctl(const QStringList& arguments) const {
    const ProcessRunner::Result result = m_runner->run(u"systemctl"_s, QStringList{u"--user"_s} + arguments);
    if (!result.succeeded()) {
        throw ComError(ErrorNumber::Application,
                       u"systemctl --user %1 失败: %2"_s.arg(
                           arguments.join(u' '),
                           result.error.isEmpty() ? u"退出码 %1"_s.arg(result.exitCode) : result.error),
                       Source);
    }
}

void SystemdUserTimer::install(const DailyTask& task) {
    const QString service = path(task.name, ".service");
    const QString timer = path(task.name, ".timer");
    const QByteArray serviceUnit = serviceText(task).toUtf8();
    const QByteArray timerUnit = timerText(task).toUtf8();
    const std::optional<QByteArray> oldService = readFile(service);
    const std::optional<QByteArray> oldTimer = readFile(timer);
    try {
        if (!m_folder.mkpath(u"."_s)) {
            throw ComError(ErrorNumber::Application, u"无法创建文件夹 %1"_s.arg(m_folder.path()), Source);
        }
        writeFile(service, serviceUnit);
        writeFile(timer, timerUnit);
        systemctl({u"daemon-reload"_s});
        systemctl({u"enable"_s, task.name + u".timer"_s});
        systemctl({u"restart"_s, task.name + u".timer"_s});
    } catch (...) {
        restoreFile(service, oldService);
        restoreFile(timer, oldTimer);
        m_runner->run(u"systemctl"_s, {u"--user"_s, u"daemon-reload"_s});
        if (oldTimer) {
            m_runner->run(u"systemctl"_s, {u"--user"_s, u"restart"_s, task.name + u".timer"_s});
        }
        throw;
    }
}

void SystemdUserTimer::remove(const QString& name) {
    const QString timer = path(name, ".timer");
    if (!QFile::exists(timer) && !QFile::exists(path(name, ".service"))) {
        return;
    }
    // Stopping may fail when the user's systemd has already forgotten the unit; the files go anyway.
    m_runner->run(u"systemctl"_s, {u"--user"_s, u"disable"_s, u"--now"_s, name + u".timer"_s});
    if (!QFile::remove(timer) && QFile::exists(timer)) {
        throw ComError(ErrorNumber::Application, u"无法删除 %1"_s.arg(timer), Source);
    }
    QFile::remove(path(name, ".service"));
    systemctl({u"daemon-reload"_s});
}

std::optional<QString> SystemdUserTimer::find(const QString& name) const {
    const std::optional<QByteArray> timer = readFile(path(name, ".timer"));
    const std::optional<QByteArray> service = readFile(path(name, ".service"));
    if (!timer || !service) {
        return std::nullopt;
    }
    return path(name, ".timer") + u"\n"_s + QString::fromUtf8(*timer) + u"\n"_s + path(name, ".service") +
           u"\n"_s + QString::fromUtf8(*service);
}

} // namespace qensys
