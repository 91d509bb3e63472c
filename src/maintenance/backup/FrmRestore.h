#pragma once

#include "maintenance/backup/BackupContents.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qensys {

class BackupContentsView;

// Database restore: shows what a chosen backup file holds, refuses one that fails verification
// or is not of this system, and after the user confirmed takes a safety copy of the current
// database and replaces it with the backup. Closes after a successful restore.
class FrmRestore : public QDialog {
    Q_OBJECT
public:
    explicit FrmRestore(QWidget* parent = nullptr);

private:
    void CmdSelFile_Click();
    void CmdOK_Click();
    void TxtFileName_Validate();
    // Reads what file holds into m_contents and shows it; raises when it cannot be read at all.
    void inspect(const QString& file);
    bool confirm();

    QString m_dbName;
    BackupContents m_contents;
    BackupContentsView* m_view = nullptr;
    QLineEdit* TxtFileName = nullptr;
    QPushButton* CmdSelFile = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;
};

} // namespace qensys
