/*
 * A progress bar that stays hidden until a non-verify backup step reports a total above ShownFrom,
 * then shows each step's label and a position scaled to 0..1000. The service drives it through the
 * lambda from callback(); finish() hides it, resets it and clears the flag, so the next run starts
 * hidden.
 */
#include "maintenance/BackupProgressBar.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

constexpr int Scale = 1000;
// Events are processed at most this often: enough to repaint, too seldom to slow the copy.
constexpr qint64 PaintIntervalMs = 40;

QString stepFormat(BackupService::Step step) {
    switch (step) {
    case BackupService::Step::Backup:
        return u"备份 %p%"_s;
    case BackupService::Step::Verify:
        return u"校验中..."_s;
    case BackupService::Step::SafetyCopy:
        return u"安全备份 %p%"_s;
    case BackupService::Step::Restore:
        return u"恢复 %p%"_s;
    }
    return {};
}

} // namespace

BackupProgressBar::BackupProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(true);
    setFixedWidth(160);
    hide();
}

BackupService::Progress BackupProgressBar::callback() {
    return [this](BackupService::Step step, qint64 done, qint64 total) { this->step(step, done, total); };
}

void BackupProgressBar::step(BackupService::Step step, qint64 done, qint64 total) {
    // Once switched on the bar stays on until finish, so later steps with small totals, and Verify
    // steps, still update it.
    if (step != BackupService::Step::Verify && total > ShownFrom) {
        m_large = true;
    }
    if (!m_large) {
        return;
    }
    show();
    setFormat(stepFormat(step));
    if (total > 0) {
        setRange(0, Scale);
        // done is clamped to total, then scaled: done 3 of total 8 gives 375.
        setValue(static_cast<int>(std::min(done, total) * Scale / total));
    } else {
        // A range of 0..0 shows Qt's busy indicator when the total is unknown.
        setRange(0, 0);
    }
    // An invalid timer, on the first step or after finish, forces a repaint at once; user input
    // events are not processed here.
    if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= PaintIntervalMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sincePaint.restart();
    }
}

void BackupProgressBar::finish() {
    m_large = false;
    m_sincePaint.invalidate();
    hide();
    reset();
}

} // namespace qensys
