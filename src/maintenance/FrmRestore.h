#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qensys {

// Database restore: replaces the host's database with the content of a backup file, after the
// user confirmed. Closes after a successful restore.
class FrmRestore : public QDialog {
    Q_OBJECT
public:
    explicit FrmRestore(QWidget* parent = nullptr);

private:
    void CmdSelFile_Click();
    void CmdOK_Click();

    QString m_dbName;
    QLineEdit* TxtFileName = nullptr;
    QPushButton* CmdSelFile = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;
};

} // namespace qensys
