#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qensys {

// The current operator changes their own login password: the old one once, the new one twice.
class FrmChangePwd : public QDialog {
    Q_OBJECT
public:
    explicit FrmChangePwd(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CmdOK_Click();
    QLineEdit* addPasswordRow(const QString& labelName, const QString& boxName, const QString& caption,
                              int top);

    QLineEdit* TxtOldPwd;
    QLineEdit* TxtNewPwd;
    QLineEdit* TxtNewPwdAgain;
    QPushButton* CmdOK;
    QPushButton* CmdQuit;
};

} // namespace qensys
