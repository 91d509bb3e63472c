#pragma once

#include "maintenance/backup/BackupRecord.h"

#include <QWidget>

class QLabel;

namespace qensys {

class BackupProgressBar;

// The line under the backup file name: when the last backup of this database was taken, its
// file, size and whether it passed verification, with the progress bar beside it.
class BackupResultLine : public QWidget {
    Q_OBJECT
public:
    explicit BackupResultLine(QWidget* parent = nullptr);

    void showRecord(const BackupRecord& record);
    BackupProgressBar& progress() { return *m_bar; }

private:
    QLabel* m_text = nullptr;
    BackupProgressBar* m_bar = nullptr;
};

} // namespace qensys
