/*
 * Terminal helpers for the command line. They tell whether each standard stream is a terminal and
 * make control characters visible before text is printed. They also read lines and secrets, with
 * echo turned off while a secret is typed. Prompts, questions, notes and the progress bar all go
 * to standard error, which keeps standard output free for results.
 */
#include "Terminal.h"

#include "CliArguments.h"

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

// The end of input raises UsageError, so a missing answer stops the command instead of being read
// as empty. A trailing carriage return is dropped so that CRLF input compares equal.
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
        // When standard input is not a terminal, tcgetattr fails and nothing is changed. TCSAFLUSH
        // also discards input typed before the switch.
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
        // A carriage return directly followed by a line feed counts as a line end and is dropped.
        // A lone carriage return is escaped.
        const bool lineEnd = c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n';
        if (lineEnd || c == u'\n' || c == u'\t' || c.category() != QChar::Other_Control) {
            // The carriage return of a line end goes: the terminal's own line end returns the carriage.
            if (!lineEnd) {
                shown += c;
            }
            continue;
        }
        // Each control character becomes \x followed by at least two upper-case hex digits. For
        // example, escape (0x1B) becomes \x1B and bell (0x07) becomes \x07.
        shown += u"\\x"_s + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
    }
    return shown;
}

bool Terminal::errorIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

QString Terminal::readSecret(const QString& prompt) {
    // Piped input gets no prompt and no echo handling, and is read one line per secret.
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
    // Pressing Enter was not echoed, so the line is ended here.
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
    : m_caption(caption), m_enabled(enabled && Terminal::errorIsTerminal()) {}

ProgressBar::~ProgressBar() {
    if (m_drawn) {
        std::fprintf(stderr, "\n");
    }
}

void ProgressBar::show(qint64 done, qint64 total) {
    if (!m_enabled || total <= 0) {
        return;
    }
    // For example, done 1 of total 3 gives 33 percent, and 33 * 30 / 100 fills 9 of the 30 cells.
    const int percent = static_cast<int>(std::clamp<qint64>(done * Hundred / total, 0, Hundred));
    // The bar is redrawn only when the whole percentage changes.
    if (percent == m_lastPercent) {
        return;
    }
    m_lastPercent = percent;
    const int filled = percent * BarWidth / Hundred;
    const QString bar = QString(filled, u'#') + QString(BarWidth - filled, u' ');
    // The leading carriage return draws over the previous bar on the same line.
    std::fprintf(stderr, "\r%s [%s] %3d%%", m_caption.toUtf8().constData(), bar.toUtf8().constData(),
                 percent);
    std::fflush(stderr);
    m_drawn = true;
}

} // namespace qensys::cli
