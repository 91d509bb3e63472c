#pragma once

#include "maintenance/backup/BackupContents.h"

#include <QWidget>

class QLabel;

namespace qensys {

class BackupProgressBar;

// Under the restore dialog's file box: what the chosen backup holds, before anything is asked,
// and the progress bar of a long check or restore.
class BackupContentsView : public QWidget {
    Q_OBJECT
public:
    explicit BackupContentsView(QWidget* parent = nullptr);

    void showContents(const BackupContents& contents);
    void clear();
    BackupProgressBar& progress() { return *m_bar; }

private:
    QLabel* m_text = nullptr;
    BackupProgressBar* m_bar = nullptr;
};

} // namespace qensys
