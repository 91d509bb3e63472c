#include "platform/os/CrontabTimer.h"

#include "platform/error/ComError.h"
#include "platform/os/CronDaemon.h"

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Source = u"CrontabTimer"_s;

QString marker(const QString& name) {
    return u" # qensys:"_s + name;
}

// One word for the shell cron starts the line with; '%' would end the command for cron.
QString shellWord(QString word) {
    word.replace(u'\'', u"'\\''"_s).replace(u'%', u"\\%"_s);
    return u'\'' + word + u'\'';
}

} // namespace

CrontabTimer::CrontabTimer(std::unique_ptr<ProcessRunner> runner, QString program)
    : m_runner(std::move(runner)), m_program(std::move(program)) {}

QString CrontabTimer::kind() const {
    return u"crontab"_s;
}

QString CrontabTimer::inactiveReason() const {
    if (CronDaemon::running()) {
        return {};
    }
    return u"cron 守护进程没有运行,crontab 中的定时备份不会执行。请先启动它"
           "(sudo systemctl enable --now cron 或 sudo service cron start),再重新安装定时备份。"_s;
}

QString CrontabTimer::line(const DailyTask& task) {
    QStringList words;
    for (const QString& word : task.command) {
        words.append(shellWord(word));
    }
    return u"%1 %2 * * * %3%4"_s.arg(task.at.minute())
        .arg(task.at.hour())
        .arg(words.join(u' '), marker(task.name));
}

QStringList CrontabTimer::lines() const {
    const ProcessRunner::Result result = m_runner->run(m_program, {u"-l"_s});
    if (!result.started) {
        throw ComError(ErrorNumber::Application, u"无法运行 %1: %2"_s.arg(m_program, result.error), Source);
    }
    // "crontab -l" fails with "no crontab for <user>" when the user has none yet.
    if (result.exitCode != 0) {
        if (result.error.contains(u"no crontab"_s)) {
            return {};
        }
        throw ComError(ErrorNumber::Application, u"%1 -l 失败: %2"_s.arg(m_program, result.error), Source);
    }
    QStringList text = result.output.split(u'\n');
    if (!text.isEmpty() && text.last().isEmpty()) {
        text.removeLast();
    }
    return text;
}

void CrontabTimer::write(const QStringList& text) {
    const QByteArray input = text.isEmpty() ? QByteArray() : (text.join(u'\n') + u'\n').toUtf8();
    const ProcessRunner::Result result = m_runner->run(m_program, {u"-"_s}, input);
    if (!result.succeeded()) {
        throw ComError(ErrorNumber::Application,
                       u"%1 - 失败: %2"_s.arg(m_program, result.error.isEmpty()
                                                             ? u"退出码 %1"_s.arg(result.exitCode)
                                                             : result.error),
                       Source);
    }
}

void CrontabTimer::install(const DailyTask& task) {
    QStringList text = lines();
    text.removeIf([&](const QString& entry) { return entry.endsWith(marker(task.name)); });
    text.append(line(task));
    // crontab replaces the whole table in one step or not at all.
    write(text);
}

void CrontabTimer::remove(const QString& name) {
    QStringList text = lines();
    if (text.removeIf([&](const QString& entry) { return entry.endsWith(marker(name)); }) > 0) {
        write(text);
    }
}

std::optional<QString> CrontabTimer::find(const QString& name) const {
    for (const QString& entry : lines()) {
        if (entry.endsWith(marker(name))) {
            return entry;
        }
    }
    return std::nullopt;
}

} // namespace qensys
