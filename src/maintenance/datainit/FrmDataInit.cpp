/*
 * Hosts the data-initialisation dialog: a checkable tree of groups and modules built by
 * DataInitPlan, a blinking warning, a backup option, a preview of the rows to delete and a
 * progress bar. Checking a node cascades to its descendants and refreshes the preview. OK asks for
 * confirmation, optionally takes a verified backup through DataInitBackup and stops if it fails,
 * then runs DataInitRun over the tree's walk. m_settingChecks marks check changes the dialog makes
 * itself, so the itemChanged handler ignores them.
 */
#include "maintenance/datainit/FrmDataInit.h"

#include "maintenance/HourglassPointer.h"
#include "maintenance/backup/BackupProgressBar.h"
#include "maintenance/datainit/DataInitBackup.h"
#include "maintenance/datainit/DataInitPlan.h"
#include "maintenance/datainit/DataInitRun.h"
#include "maintenance/datainit/DeletionPreview.h"
#include "platform/db/Connection.h"
#include "platform/error/ComError.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Twips.h"
#include "shell/HostContext.h"
#include "shell/MdlCommon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

namespace qensys {

namespace {
// A tree cannot hold two nodes under one key.
constexpr qint32 KeyNotUnique = 35602;
const QColor PureRed(255, 0, 0);
const QColor PureBlue(0, 0, 255);
const QString RetryText = QStringLiteral("程序错误,请重试!");

// Sets the text colour through the label's palette; onTimer reads the colour back from the same
// palette role.
void setForeColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}
} // namespace

// m_preview is built in the initialiser list from TreeView1 and LblDeleteTotal, so it must stay
// declared after both of them for its pointers to be set.
FrmDataInit::FrmDataInit(QWidget* parent)
    : QDialog(parent),
      LblAttention(new QLabel(QStringLiteral("注意:数据初始后将无法恢复,请慎用此功能!!"), this)),
      ChkSelectAll(new QCheckBox(QStringLiteral("&A.全选"), this)),
      CmdOK(new QPushButton(QStringLiteral("&O.确定"), this)),
      CmdQuit(new QPushButton(QStringLiteral("&Q.返回"), this)), TreeView1(new QTreeWidget(this)),
      ProgressBar1(new QProgressBar(this)), Timer1(new QTimer(this)),
      ChkBackupFirst(new QCheckBox(QStringLiteral("先备份数据库"), this)),
      BackupProgress(new BackupProgressBar(this)), LblDeleteTotal(new QLabel(this)),
      m_preview(std::make_unique<DeletionPreview>(TreeView1, LblDeleteTotal)) {
    setObjectName(QStringLiteral("FrmDataInit"));
    setWindowTitle(QStringLiteral("数据初始化..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(pixelsOf(7125), pixelsOf(4830));

    LblAttention->setObjectName(QStringLiteral("LblAttention"));
    QFont bold = LblAttention->font();
    bold.setBold(true);
    LblAttention->setFont(bold);
    setForeColour(LblAttention, PureRed);
    auto* label1 = new QLabel(QStringLiteral("请选择需要初始化的模块:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    ChkSelectAll->setObjectName(QStringLiteral("ChkSelectAll"));
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdQuit->setObjectName(QStringLiteral("CmdQuit"));
    CmdOK->setAutoDefault(false);
    CmdQuit->setAutoDefault(false);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedHeight(pixelsOf(120));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(ProgressBar1->minimum());
    Timer1->setObjectName(QStringLiteral("Timer1"));
    ChkBackupFirst->setObjectName(QStringLiteral("ChkBackupFirst"));
    ChkBackupFirst->setChecked(true);
    BackupProgress->setObjectName(QStringLiteral("BackupProgress"));
    LblDeleteTotal->setObjectName(QStringLiteral("LblDeleteTotal"));

    // The warning takes a row of its own: beside the buttons it left them no room.
    auto* top = new QHBoxLayout;
    top->addWidget(label1);
    top->addStretch();
    top->addWidget(ChkSelectAll);
    top->addWidget(CmdOK);
    top->addWidget(CmdQuit);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 4);
    body->setSpacing(6);
    body->addWidget(LblAttention);
    body->addLayout(top);
    body->addWidget(TreeView1);
    auto* safety = new QHBoxLayout;
    safety->addWidget(ChkBackupFirst);
    safety->addWidget(BackupProgress);
    safety->addStretch();
    safety->addWidget(LblDeleteTotal);
    body->addLayout(safety);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addLayout(body);
    form->addWidget(ProgressBar1);

    // itemChanged also fires when text changes; DeletionPreview blocks the tree's signals while it
    // writes counts, otherwise every refresh would come back here.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) { onNodeCheck(node); });
    connect(ChkSelectAll, &QCheckBox::clicked, this, &FrmDataInit::onSelectAll);
    connect(CmdOK, &QPushButton::clicked, this, &FrmDataInit::onOk);
    connect(CmdQuit, &QPushButton::clicked, this, &QDialog::close);
    connect(Timer1, &QTimer::timeout, this, &FrmDataInit::onTimer);

    // The warning blinks once a second; loadTree restarts the timer at 500 ms when at least one
    // group was loaded.
    Timer1->start(1000);
    loadTree();
    // All nodes start unchecked, so this first refresh shows a total of 0.
    m_preview->refresh();
}

FrmDataInit::~FrmDataInit() = default;

void FrmDataInit::loadTree() {
    // The setCheckState call in addNode emits itemChanged; the flag keeps that from being handled
    // as a user check.
    const QScopedValueRollback<bool> ownChange(m_settingChecks, true);
    try {
        const bool loaded =
            DataInitPlan::loadTree(HostContext::instance().requireConnection(),
                                   [this](const QString& parentKey, const QString& key, const QString& text) {
                                       addNode(parentKey, key, text);
                                   });
        if (loaded) {
            Timer1->start(500);
        }
    } catch (...) {
        // A duplicate key or a database error leaves the tree with the nodes added so far, and it
        // is still expanded below.
        ShowErrorMessage(RetryText, QStringLiteral("Form_Load"));
    }
    TreeView1->expandAll();
}

void FrmDataInit::addNode(const QString& parentKey, const QString& key, const QString& text) {
    // Keys must be unique across groups and modules, because m_nodes maps one key to one item; a
    // module key equal to a group key such as R1 raises here.
    if (m_nodes.contains(key)) {
        throw ComError(KeyNotUnique, QStringLiteral("节点关键字重复: ") + key, QStringLiteral("TreeView1"));
    }
    auto* node =
        parentKey.isEmpty() ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(m_nodes.value(parentKey));
    node->setText(0, text);
    node->setData(0, Qt::UserRole, key);
    node->setCheckState(0, Qt::Unchecked);
    m_nodes.insert(key, node);
}

void FrmDataInit::SelectNode(QTreeWidgetItem* node, bool selected) {
    try {
        const QScopedValueRollback<bool> ownChange(m_settingChecks, true);
        // Each nested rollback restores true on return, so the flag stays set until the outermost
        // call ends.
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem* child = node->child(i);
            child->setCheckState(0, selected ? Qt::Checked : Qt::Unchecked);
            SelectNode(child, selected);
        }
    } catch (...) {
        RaiseError(QStringLiteral("SelectNode"));
    }
}

void FrmDataInit::onNodeCheck(QTreeWidgetItem* node) {
    if (m_settingChecks) {
        return;
    }
    try {
        // Only the descendants follow the node; its parent keeps its own check state.
        SelectNode(node, node->checkState(0) == Qt::Checked);
    } catch (...) {
        ShowErrorMessage(RetryText, QString());
    }
    // The preview is refreshed even when the cascade failed, so it matches whatever ticks were
    // actually set.
    m_preview->refresh();
}

void FrmDataInit::onSelectAll() {
    // One flag covers the whole loop, so no node cascades or refreshes by itself, and the preview
    // is counted once afterwards.
    const QScopedValueRollback<bool> ownChange(m_settingChecks, true);
    try {
        const Qt::CheckState state = ChkSelectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
        for (QTreeWidgetItem* node : nodesInOrder()) {
            node->setCheckState(0, state);
        }
    } catch (...) {
        ShowErrorMessage(RetryText, QStringLiteral("ChkSelectAll_Click"));
    }
    m_preview->refresh();
}

void FrmDataInit::onOk() {
    // No is the default answer; declining ends here, before any backup or deletion.
    if (!Messages::ask(QStringLiteral("是否进行数据初始化?"), QStringLiteral("询问?"), MessageAnswer::No)) {
        return;
    }
    QString backupFile;
    // With the box ticked, a failed backup stops everything; with it unticked, backupFile stays
    // empty and the success message names no file.
    if (ChkBackupFirst->isChecked() && !backUpFirst(backupFile)) {
        return;
    }
    const QList<QTreeWidgetItem*> nodes = nodesInOrder();
    // Example: 5 nodes give a maximum of 7. The bar starts at 1, afterNode takes it to 6 and a
    // commit to 7; advanceProgress clamps, so extra steps never overshoot.
    ProgressBar1->setMaximum(static_cast<int>(nodes.size()) + 2);
    ProgressBar1->setValue(1);
    ProgressBar1->show();
    try {
        DataInitRun run(HostContext::instance().requireConnection(),
                        HostContext::instance().requireTableTools());
        const QString failedTable =
            run.run(DeletionPreview::walkOf(TreeView1), [this] { advanceProgress(); });
        // An empty name means the transaction was committed; otherwise it was rolled back and
        // nothing was deleted.
        if (failedTable.isEmpty()) {
            advanceProgress();
            Messages::information(
                QStringLiteral("数据初始化成功!") +
                    (backupFile.isEmpty() ? QString()
                                          : QStringLiteral("\r\n初始化前的数据库已备份到:\r\n") + backupFile),
                QStringLiteral("提示!"));
        } else {
            Messages::critical(QStringLiteral("表") + failedTable + QStringLiteral("初始化失败!"),
                               QStringLiteral("提示!"));
        }
    } catch (...) {
        ShowErrorMessage(RetryText, QStringLiteral("CmdOK_Click"));
    }
    ProgressBar1->hide();
    // The counts are taken again, so the preview shows what remains after the run.
    m_preview->refresh();
}

bool FrmDataInit::backUpFirst(QString& file) {
    QString reason;
    try {
        const HourglassPointer hourglass;
        HostContext& context = HostContext::instance();
        Connection& connection = context.requireConnection();
        DataInitBackup backup(connection,
                              context.DBName.isEmpty() ? connection.databaseName() : context.DBName,
                              context.AppPath + QStringLiteral("Setting.ini"));
        const BackupRecord record = backup.take(BackupProgress->callback());
        BackupProgress->finish();
        ChkBackupFirst->setToolTip(record.line());
        file = record.file;
        return true;
    } catch (...) {
        reason = pendingError().description();
    }
    // Reached only on failure, because the success path has already finished the bar.
    BackupProgress->finish();
    Messages::critical(QStringLiteral("数据库备份失败,没有删除任何数据.\r\n") + reason,
                       QStringLiteral("提示!"));
    return false;
}

void FrmDataInit::onTimer() {
    // Pure blue turns red and anything else turns blue, so the warning alternates starting from
    // its initial red.
    const bool blue = LblAttention->palette().color(QPalette::WindowText) == PureBlue;
    setForeColour(LblAttention, blue ? PureRed : PureBlue);
}

void FrmDataInit::advanceProgress() {
    ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
}

QList<QTreeWidgetItem*> FrmDataInit::nodesInOrder() const {
    QList<QTreeWidgetItem*> nodes;
    // A pre-order walk of the whole tree, in the same order walkOf gives.
    for (QTreeWidgetItemIterator it(TreeView1); *it != nullptr; ++it) {
        nodes.append(*it);
    }
    return nodes;
}

} // namespace qensys
