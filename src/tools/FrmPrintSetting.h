#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qensys {

// Lists the report templates by group and opens the report program on the chosen one. The tree
// is filled once, when the dialog is created.
class FrmPrintSetting : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrintSetting(QWidget* parent = nullptr);

    // Item data role holding a node's key.
    static constexpr int KeyRole = Qt::UserRole;

private:
    void ReadPrintFiels();
    void CmdModify_Click();

    QLabel* Label1;
    QTreeWidget* TreeView1;
    QPushButton* CmdModify;
    QPushButton* CmdExit;
};

} // namespace qensys
