#include "platform/os/CrontabTimer.h"

#include "platform/error/ComError.h"
#include "platform/os/CronDaemon.h"

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Source = u"CrontabTimer"_s;

QByteArray marker(const QString& name) {
    return " # qensys:" + name.toUtf8();
}

// One word as cron and the shell it starts give it back, byte for byte. Inside single quotes the
// shell takes everything as it is but the quote. Cron ends the command at a '%' and reads a
// backslash before '%' (Debian's cron also before a backslash) as an escape: so a '%' goes
// outside the quotes as "\%", and a backslash is always followed by a quote. A line break cannot
// be escaped at all: it would end the entry and start another one.
QString cronWord(const QString& word) {
    if (word.contains(u'\n') || word.contains(u'\r')) {
        throw ComError(ErrorNumber::Application,
                       u"%1 含有换行符,无法写入 crontab,请使用不含换行符的路径!"_s.arg(word), Source);
    }
    QString quoted(u'\'');
    for (const QChar c : word) {
        if (c == u'\'') {
            quoted += u"'\\''"_s;
        } else if (c == u'%') {
            quoted += u"'\\%'"_s;
        } else if (c == u'\\') {
            quoted += u"\\''"_s;
        } else {
            quoted += c;
        }
    }
    return quoted + u'\'';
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
        words.append(cronWord(word));
    }
    return u"%1 %2 * * * %3"_s.arg(task.at.minute()).arg(task.at.hour()).arg(words.join(u' ')) +
           QString::fromUtf8(marker(task.name));
}

QList<QByteArray> CrontabTimer::lines() const {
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
    // Bytes: the user's other lines may be in any encoding and go back as they came.
    QList<QByteArray> text = result.output.split('\n');
    if (!text.isEmpty() && text.last().isEmpty()) {
        text.removeLast();
    }
    return text;
}

void CrontabTimer::write(const QList<QByteArray>& text) {
    const QByteArray input = text.isEmpty() ? QByteArray() : text.join('\n') + '\n';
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
    const QByteArray entry = line(task).toUtf8();
    QList<QByteArray> text = lines();
    text.removeIf([&](const QByteArray& other) { return other.endsWith(marker(task.name)); });
    text.append(entry);
    // crontab replaces the whole table in one step or not at all.
    write(text);
}

void CrontabTimer::remove(const QString& name) {
    QList<QByteArray> text = lines();
    if (text.removeIf([&](const QByteArray& entry) { return entry.endsWith(marker(name)); }) > 0) {
        write(text);
    }
}

std::optional<QString> CrontabTimer::find(const QString& name) const {
    for (const QByteArray& entry : lines()) {
        if (entry.endsWith(marker(name))) {
            return QString::fromUtf8(entry);
        }
    }
    return std::nullopt;
}

} // namespace qensys
