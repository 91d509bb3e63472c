#include "Terminal.h"

#include "CliArguments.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qensys::cli {

namespace {

constexpr int BarWidth = 30;
constexpr int Hundred = 100;
// The moving block of a step whose amount is not known.
constexpr int Block = 6;
constexpr auto TickInterval = std::chrono::milliseconds(250);

std::string readLine() {
    std::string line;
    if (!std::getline(std::cin, line)) {
        throw UsageError(u"标准输入已结束"_s);
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// Turns the terminal's echo off for its lifetime.
class EchoOff {
public:
    EchoOff() {
        if (tcgetattr(STDIN_FILENO, &m_saved) == 0) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff() {
        if (m_active) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

} // namespace

bool Terminal::inputIsTerminal() {
    return isatty(STDIN_FILENO) != 0;
}

bool Terminal::outputIsTerminal() {
    return isatty(STDOUT_FILENO) != 0;
}

QString Terminal::visible(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool lineEnd = c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n';
        if (lineEnd || c == u'\n' || c == u'\t' || c.category() != QChar::Other_Control) {
            // The carriage return of a line end goes: the terminal's own line end returns the carriage.
            if (!lineEnd) {
                shown += c;
            }
            continue;
        }
        shown += u"\\x"_s + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
    }
    return shown;
}

bool Terminal::errorIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

QString Terminal::readSecret(const QString& prompt) {
    if (!inputIsTerminal()) {
        return QString::fromStdString(readLine());
    }
    std::fprintf(stderr, "%s", prompt.toUtf8().constData());
    std::fflush(stderr);
    std::string line;
    {
        const EchoOff quiet;
        line = readLine();
    }
    std::fprintf(stderr, "\n");
    return QString::fromStdString(line);
}

bool Terminal::confirm(const QString& question) {
    std::fprintf(stderr, "%s [y/N] ", visible(question).toUtf8().constData());
    std::fflush(stderr);
    const QString answer = QString::fromStdString(readLine()).trimmed().toLower();
    return answer == u"y"_s || answer == u"yes"_s;
}

void Terminal::note(const QString& text) {
    std::fprintf(stderr, "%s\n", visible(text).toUtf8().constData());
}

ProgressBar::ProgressBar(const QString& caption, bool enabled)
    : m_caption(caption), m_enabled(enabled && Terminal::errorIsTerminal()),
      m_started(std::chrono::steady_clock::now()) {
    if (m_enabled) {
        m_ticker = std::thread([this] { tick(); });
    }
}

ProgressBar::~ProgressBar() {
    {
        const std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_ticker.joinable()) {
        m_ticker.join();
    }
    if (m_drawn) {
        std::fprintf(stderr, "\n");
    }
}

void ProgressBar::draw(const QString& line) {
    // The blanks cover what a longer line before left behind; no control sequence reaches the
    // terminal.
    std::fprintf(stderr, "\r%s   ", line.toUtf8().constData());
    std::fflush(stderr);
    m_drawn = true;
}

void ProgressBar::show(qint64 done, qint64 total) {
    if (!m_enabled) {
        return;
    }
    const std::lock_guard lock(m_lock);
    m_known = total > 0;
    if (!m_known) {
        return; // the ticker shows it
    }
    const int percent = static_cast<int>(std::clamp<qint64>(done * Hundred / total, 0, Hundred));
    if (percent == m_lastPercent) {
        return;
    }
    m_lastPercent = percent;
    const int filled = percent * BarWidth / Hundred;
    draw(u"%1 [%2%3] %4%"_s.arg(m_caption, QString(filled, u'#'), QString(BarWidth - filled, u' '))
             .arg(percent, 3));
}

// At once and then every quarter second while the amount is not known.
void ProgressBar::tick() {
    std::unique_lock lock(m_lock);
    for (int phase = 0;; ++phase) {
        if (!m_known) {
            const int span = BarWidth - Block;
            const int at = phase % (2 * span) < span ? phase % (2 * span) : 2 * span - phase % (2 * span);
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::steady_clock::now() - m_started);
            draw(u"%1 [%2%3%4] %5秒"_s
                     .arg(m_caption, QString(at, u' '), QString(Block, u'='), QString(span - at, u' '))
                     .arg(seconds.count()));
            m_lastPercent = -1;
        }
        if (m_wake.wait_for(lock, TickInterval, [this] { return m_stop; })) {
            return;
        }
    }
}

} // namespace qensys::cli
