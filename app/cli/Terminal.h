#pragma once

#include <QString>

namespace qensys::cli {

// The user's terminal, when there is one.
namespace Terminal {

bool inputIsTerminal();
bool outputIsTerminal();
bool errorIsTerminal();

// text as it may be printed: every control character but the line feed and the tab (an escape
// sequence, a carriage return, a backspace) shown as a visible \xHH, so that text from a file or
// a database cannot move the cursor, erase or rewrite what the terminal shows.
QString visible(const QString& text);

// One line of input without its line end. On a terminal the prompt is shown and what is typed
// is not echoed; otherwise the line comes from standard input. Raises UsageError at its end.
QString readSecret(const QString& prompt);

// A yes-or-no question on the terminal, shown visible(); "y" or "yes" is yes, anything else no.
bool confirm(const QString& question);

// A line for the user on standard error, shown visible().
void note(const QString& text);

} // namespace Terminal

// A progress bar on standard error while it is a terminal; nothing otherwise.
class ProgressBar {
public:
    ProgressBar(const QString& caption, bool enabled);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void show(qint64 done, qint64 total);

private:
    QString m_caption;
    bool m_enabled;
    bool m_drawn = false;
    int m_lastPercent = -1;
};

} // namespace qensys::cli
