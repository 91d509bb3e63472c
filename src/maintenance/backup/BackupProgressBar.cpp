/*
 * Drives a QProgressBar from BackupService progress reports. The bar stays hidden until a step
 * other than Verify reports a total above ShownFrom. From then on, a known total is scaled onto
 * 0..Scale, and an unknown one switches to Qt's busy range, with paintEvent drawing the caption
 * and elapsed seconds and a timer repainting it. Events are pumped between reports, without user
 * input, so the window keeps painting during the work. finish() clears every piece of this state
 * so that the next action starts hidden.
 */
#include "maintenance/backup/BackupProgressBar.h"

#include <QCoreApplication>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

// Byte counts are mapped onto 0..1000 so that sizes beyond int still fit: done 3 MB of 8 MB gives
// 3*1000/8 = 375.
constexpr int Scale = 1000;
// Events are processed at most this often: enough to repaint, too seldom to slow the copy.
constexpr qint64 PaintIntervalMs = 40;
// A busy bar's seconds are redrawn this often while nothing else repaints it.
constexpr int BusyTickMs = 250;

} // namespace

BackupProgressBar::BackupProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(true);
    setFixedWidth(160);
    m_busyTicks.setInterval(BusyTickMs);
    // qOverload picks the argument-less update(), so each tick repaints and the seconds in
    // busyText advance.
    connect(&m_busyTicks, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    hide();
}

BackupService::Progress BackupProgressBar::callback() {
    return [this](BackupService::Step step, qint64 done, qint64 total) { this->step(step, done, total); };
}

QString BackupProgressBar::busyText() const {
    const qint64 seconds = m_busySince.isValid() ? m_busySince.elapsed() / 1000 : 0;
    return m_busyCaption + u"中...(%1秒)"_s.arg(seconds);
}

void BackupProgressBar::showBusy(const QString& caption) {
    // A repeated report with the same caption keeps its start time, so the seconds keep counting
    // instead of restarting at 0.
    if (caption != m_busyCaption || !m_busySince.isValid()) {
        m_busyCaption = caption;
        m_busySince.start();
    }
    setRange(0, 0);
    show();
    m_busyTicks.start();
    update();
}

void BackupProgressBar::step(BackupService::Step step, qint64 done, qint64 total) {
    // m_large stays set until finish(), so once a large step is seen, later small reports,
    // Verify's included, still move the bar.
    if (step != BackupService::Step::Verify && total > ShownFrom) {
        m_large = true;
    }
    if (!m_large) {
        return;
    }
    if (total > 0) {
        m_busyTicks.stop();
        m_busySince.invalidate();
        show();
        setFormat(BackupService::stepCaption(step) + u" %p%"_s);
        setRange(0, Scale);
        // min clamps a done that overshoots total: done 5 of total 4 gives 1000, not 1250.
        setValue(static_cast<int>(std::min(done, total) * Scale / total));
    } else {
        showBusy(BackupService::stepCaption(step));
    }
    if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= PaintIntervalMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sincePaint.restart();
    }
}

void BackupProgressBar::wait(const QString& caption) {
    showBusy(caption);
}

void BackupProgressBar::finish() {
    m_large = false;
    m_sincePaint.invalidate();
    m_busyTicks.stop();
    m_busySince.invalidate();
    m_busyCaption.clear();
    hide();
    reset();
}

void BackupProgressBar::paintEvent(QPaintEvent* event) {
    QProgressBar::paintEvent(event);
    // A maximum of 0 means the busy range; only then is the caption drawn over the moving block.
    if (maximum() != 0 || m_busyCaption.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, busyText());
}

} // namespace qensys
