#pragma once

#include "maintenance/backup/BackupService.h"

#include <QElapsedTimer>
#include <QProgressBar>

namespace qensys {

// The bar a dialog shows while a backup, its verification or a restore of more than a few
// megabytes runs. It keeps the window painted while the work runs on the user-interface thread;
// user input waits, so the dialog cannot be closed under the running action.
class BackupProgressBar : public QProgressBar {
    Q_OBJECT
public:
    // Below this a backup is over before a bar would help.
    static constexpr qint64 ShownFrom = qint64{4} << 20;

    explicit BackupProgressBar(QWidget* parent = nullptr);

    // A progress callback for BackupService that moves this bar.
    BackupService::Progress callback();
    // Hides the bar when the action ends, whichever way.
    void finish();

private:
    void step(BackupService::Step step, qint64 done, qint64 total);

    bool m_large = false;
    QElapsedTimer m_sincePaint;
};

} // namespace qensys
