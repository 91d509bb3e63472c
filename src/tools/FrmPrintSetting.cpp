/*
 * A fixed-size dialog whose tree holds one top-level node per distinct group caption of the active
 * PrintSetting rows, each with its templates as children. Its Modify button starts the report
 * program on the selected node. ReadPrintFiels fills the tree from the constructor, keying groups
 * "R1", "R2" and so on in caption order, and templates by file name. CmdModify_Click turns the
 * selected node's key into a report code with ReportCodeOf and passes it to RunPrintProgram.
 * Failures in either method are shown as a general error message.
 */
#include "tools/FrmPrintSetting.h"

#include "platform/error/ComError.h"
#include "shell/HostContext.h"
#include "shell/MdlCommon.h"
#include "tools/MdlLoadClass.h"
#include "tools/ReportCodes.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

namespace qensys {

namespace {

constexpr qint32 KeyNotUnique = 35602;

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, const QRect& box) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(box);
    // No button takes Enter when it has the focus.
    button->setAutoDefault(false);
    button->setProperty("Tag", QStringLiteral("LEFT"));
    return button;
}

} // namespace

FrmPrintSetting::FrmPrintSetting(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPrintSetting"));
    setWindowTitle(QStringLiteral("单据打印设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(300, 316);

    Label1 = new QLabel(QStringLiteral("报表模块列表:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(10, 8, 190, 20);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setGeometry(10, 30, 190, 276);

    CmdModify =
        makeButton(this, QStringLiteral("CmdModify"), QStringLiteral("&M.修改"), QRect(210, 30, 80, 28));
    CmdExit = makeButton(this, QStringLiteral("CmdExit"), QStringLiteral("&Q.退出"), QRect(210, 66, 80, 28));
    // Escape closes the dialog as CmdExit does.
    connect(CmdModify, &QPushButton::clicked, this, &FrmPrintSetting::CmdModify_Click);
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::reject);

    // A failure while filling leaves the nodes added before it in the tree, and the dialog is
    // still shown.
    try {
        ReadPrintFiels();
    } catch (...) {
        ShowErrorMessage(QStringLiteral("程序错误,请重试!"), QStringLiteral("错误"));
    }
}

void FrmPrintSetting::ReadPrintFiels() {
    // The last step reached, 1 to 5, is passed with the method name to RaiseError.
    qint32 line = 0;
    try {
        line = 1;
        Connection& connection = HostContext::instance().requireConnection();
        // Tree keys are unique over the whole tree.
        QSet<QString> keys;
        const auto addNode = [&](QTreeWidgetItem* node, const QString& key, const QString& text) {
            // Empty keys are exempt and may repeat. The node is deleted because it is not yet in
            // the tree; a clash, such as one file name in two groups or a file named "R1", stops
            // the filling there.
            if (!key.isEmpty() && keys.contains(key)) {
                delete node;
                throw ComError(KeyNotUnique, QStringLiteral("Key is not unique in collection: ") + key,
                               QStringLiteral("TreeView1"));
            }
            keys.insert(key);
            node->setText(0, text);
            node->setData(0, KeyRole, key);
        };

        line = 2;
        // ISNULL counts a row with no Cancel value as active.
        Recordset groups = connection.execute(
            QStringLiteral("SELECT DISTINCT GroupCaption FROM PrintSetting WHERE ISNULL(Cancel,0) = 0 "
                           "ORDER BY GroupCaption"));
        int number = 1;
        // number rises with each group, so the third caption's key is "R3".
        for (groups.moveFirst(); !groups.eof(); groups.moveNext(), ++number) {
            line = 3;
            const QString caption = groups.text(QStringLiteral("GroupCaption"));
            auto* group = new QTreeWidgetItem;
            addNode(group, QStringLiteral("R") + QString::number(number), caption);
            TreeView1->addTopLevelItem(group);
            group->setExpanded(true);

            line = 4;
            // The caption goes as a parameter, so a group named with an apostrophe lists too.
            Recordset templates = connection.execute(
                QStringLiteral("SELECT FileName,FileCaption FROM PrintSetting WHERE ISNULL(Cancel,0) = 0 "
                               "AND GroupCaption =? ORDER BY DisplayIndex,FileName"),
                {caption});
            for (templates.moveFirst(); !templates.eof(); templates.moveNext()) {
                line = 5;
                auto* node = new QTreeWidgetItem;
                addNode(node, templates.text(QStringLiteral("FileName")),
                        templates.text(QStringLiteral("FileCaption")));
                group->addChild(node);
            }
        }
    } catch (...) {
        RaiseError(QStringLiteral("ReadPrintFiels"), line);
    }
}

void FrmPrintSetting::CmdModify_Click() {
    try {
        // The selected node, not the current one: the tree makes its first node current when it
        // takes the focus, while nothing is selected until the user picks a node.
        const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
        const QTreeWidgetItem* node = selected.isEmpty() ? nullptr : selected.first();
        // Nothing selected raises, and the catch below turns that into the general error message.
        if (node == nullptr) {
            throw ComError(ErrorNumber::ObjectNotSet, QStringLiteral("对象变量或 With 块变量未设置"),
                           QStringLiteral("QenSystemForTrel63"));
        }
        const std::optional<qint32> code = ReportCodeOf(node->data(0, KeyRole).toString());
        // A key the report program does not know does nothing, silently.
        if (!code) {
            return;
        }
        // A group node gives code 0 and a template key "RptBOM" gives 200; the empty first text
        // reaches the program as ten underscores.
        RunPrintProgram(*code, QString(), false, QString(), QString(), QString());
    } catch (...) {
        ShowErrorMessage(QStringLiteral("程序错误,请重试!"), QStringLiteral("错误"));
    }
}

} // namespace qensys
