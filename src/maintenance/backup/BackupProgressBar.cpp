#include "maintenance/backup/BackupProgressBar.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

constexpr int Scale = 1000;
// Events are processed at most this often: enough to repaint, too seldom to slow the copy.
constexpr qint64 PaintIntervalMs = 40;

QString stepFormat(BackupService::Step step) {
    // Verification reports no amount, so it shows no percentage.
    return BackupService::stepCaption(step) + (step == BackupService::Step::Verify ? u"中..."_s : u" %p%"_s);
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
        setValue(static_cast<int>(std::min(done, total) * Scale / total));
    } else {
        setRange(0, 0);
    }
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
