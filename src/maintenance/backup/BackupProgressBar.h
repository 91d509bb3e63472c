#pragma once

#include "maintenance/backup/BackupService.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

namespace qensys {

// The bar a dialog shows while a backup, its verification or a restore of more than a few
// megabytes runs. It keeps the window painted while the work runs on the user-interface thread;
// user input waits, so the dialog cannot be closed under the running action. A step whose amount
// is not known shows its caption and the seconds it has run, which Qt's own busy bar leaves out.
class BackupProgressBar : public QProgressBar {
    Q_OBJECT
public:
    // Below this a backup is over before a bar would help.
    static constexpr qint64 ShownFrom = qint64{4} << 20;

    explicit BackupProgressBar(QWidget* parent = nullptr);

    // A progress callback for BackupService that moves this bar.
    BackupService::Progress callback();
    // Shows the bar as busy with caption, whatever the size, until finish(); for work that runs
    // elsewhere while this thread keeps handling events.
    void wait(const QString& caption);
    // Hides the bar when the action ends, whichever way.
    void finish();

    // What a busy bar says: the caption and the whole seconds since it began.
    QString busyText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void step(BackupService::Step step, qint64 done, qint64 total);
    void showBusy(const QString& caption);

    bool m_large = false;
    QElapsedTimer m_sincePaint;
    QString m_busyCaption;
    QElapsedTimer m_busySince;
    QTimer m_busyTicks;
};

} // namespace qensys
