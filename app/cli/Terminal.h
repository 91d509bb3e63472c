#pragma once

#include <QString>

namespace qensys::cli {

// The user's terminal, when there is one.
namespace Terminal {

bool inputIsTerminal();
bool errorIsTerminal();

// One line of input without its line end. On a terminal the prompt is shown and what is typed
// is not echoed; otherwise the line comes from standard input. Raises UsageError at its end.
QString readSecret(const QString& prompt);

// A yes-or-no question on the terminal; "y" or "yes" is yes, anything else no.
bool confirm(const QString& question);

// A line for the user on standard error.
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
