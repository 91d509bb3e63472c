#pragma once

#include <QDialog>
#include <QHash>
#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace qensys {

class BackupProgressBar;
class DeletionPreview;

// Clears the business data of the modules the administrator ticks, by the plan kept in the
// database, in one transaction.
class FrmDataInit : public QDialog {
    Q_OBJECT
public:
    explicit FrmDataInit(QWidget* parent = nullptr);
    ~FrmDataInit() override;

    // Gives every descendant of node the check state selected (depth first).
    void SelectNode(QTreeWidgetItem* node, bool selected);

private:
    void loadTree();
    void addNode(const QString& parentKey, const QString& key, const QString& text);
    void onNodeCheck(QTreeWidgetItem* node);
    void onSelectAll();
    void onOk();
    // The verified backup the run takes first, into file; false, with the reason shown, when
    // there is none.
    bool backUpFirst(QString& file);
    void onTimer();
    void advanceProgress();
    QList<QTreeWidgetItem*> nodesInOrder() const;

    QLabel* LblAttention;
    QCheckBox* ChkSelectAll;
    QPushButton* CmdOK;
    QPushButton* CmdQuit;
    QTreeWidget* TreeView1;
    QProgressBar* ProgressBar1;
    QTimer* Timer1;
    // Beside the form's own controls: a backup before the first deletion, and what a run would
    // delete.
    QCheckBox* ChkBackupFirst;
    BackupProgressBar* BackupProgress;
    QLabel* LblDeleteTotal;
    std::unique_ptr<DeletionPreview> m_preview;

    QHash<QString, QTreeWidgetItem*> m_nodes;
    // Set while the dialog changes check states itself, which is no user's node check.
    bool m_settingChecks = false;
};

} // namespace qensys
