#include "platform/os/SystemdUserTimer.h"

#include "platform/error/ComError.h"

#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Source = u"SystemdUserTimer"_s;

// One ExecStart word: double-quoted, with systemd's specifiers and variables kept literal.
QString unitWord(QString word) {
    word.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s).replace(u'%', u"%%"_s).replace(u'$', u"$$"_s);
    return u'"' + word + u'"';
}

// The file's text, or nullopt when there is none.
std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        throw ComError(ErrorNumber::Application, u"无法写入 %1: %2"_s.arg(path, file.errorString()), Source);
    }
    // The command may carry a connection string with a password: for the owner's eyes only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Puts a file back as it was: its old text, or no file.
void restoreFile(const QString& path, const std::optional<QByteArray>& old) {
    if (old) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(*old);
            file.commit();
        }
    } else {
        QFile::remove(path);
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
    QStringList words;
    for (const QString& word : task.command) {
        words.append(unitWord(word));
    }
    return u"[Unit]\nDescription=%1\n\n[Service]\nType=oneshot\nExecStart=%2\n"_s.arg(task.description,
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
    const std::optional<QByteArray> oldService = readFile(service);
    const std::optional<QByteArray> oldTimer = readFile(timer);
    try {
        if (!m_folder.mkpath(u"."_s)) {
            throw ComError(ErrorNumber::Application, u"无法创建文件夹 %1"_s.arg(m_folder.path()), Source);
        }
        writeFile(service, serviceText(task).toUtf8());
        writeFile(timer, timerText(task).toUtf8());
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
