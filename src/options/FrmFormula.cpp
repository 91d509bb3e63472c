/*
 * A modal formula editor kept as one shared window. instance creates it on first use, registers
 * its deletion with the application's post routines and hands it to the class factory. Callers set
 * Formula, call showModal, then read ClickOk and Formula. The item button appends a bracketed
 * salary item picked from a list. OK trims the text, checks it through FormulaCheck, and only then
 * stores it and closes; 返回 closes without touching Formula.
 */
#include "options/FrmFormula.h"

#include "options/FormulaCheck.h"
#include "platform/component/ClassFactory.h"
#include "platform/services/ListPicker.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiServices.h"
#include "shell/HostContext.h"
#include "shell/MdlCommon.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace qensys {

namespace {

// A QPointer turns null when the editor is deleted by any owner, so instance then builds a new one
// instead of handing back a dangling pointer.
QPointer<FrmFormula>& sharedInstance() {
    static QPointer<FrmFormula> editor;
    return editor;
}

// Runs while the application object is still whole, so the window goes before its toolkit.
void destroySharedInstance() {
    // If the editor is already gone the pointer is null, and deleting null does nothing.
    delete sharedInstance().data();
}

void refuse() {
    Messages::information(FormulaCheck::refusal(), QStringLiteral("提示!"));
}

} // namespace

FrmFormula& FrmFormula::instance() {
    QPointer<FrmFormula>& editor = sharedInstance();
    if (editor.isNull()) {
        editor = new FrmFormula();
        // Registered once for each editor created; the destructor removes it again.
        qAddPostRoutine(destroySharedInstance);
        ClassFactory::instance().keepShared(editor);
    }
    return *editor;
}

// The clean-up routine goes with the editor: a host that unloads the library after the editor
// was released must not call into it when the application ends.
FrmFormula::~FrmFormula() {
    qRemovePostRoutine(destroySharedInstance);
}

FrmFormula::FrmFormula()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmFormula"));
    setWindowTitle(QStringLiteral("公式生成器"));
    setFixedSize(pixelsOf(4830), pixelsOf(3390));
    setModal(true);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);

    auto* label1 = new QLabel(QStringLiteral("公式:"), frame);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("[注]:工资项目内容不能作为除数"), frame);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setStyleSheet(QStringLiteral("color: red;"));

    m_txtFormula = new QPlainTextEdit(frame);
    m_txtFormula->setObjectName(QStringLiteral("txtFormula"));
    m_txtFormula->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtFormula->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves focus instead of typing a tab character, so tabs never enter the formula.
    m_txtFormula->setTabChangesFocus(true);

    auto* cmdSelect = new QPushButton(QStringLiteral("项目(&I)"), frame);
    cmdSelect->setObjectName(QStringLiteral("CmdSelect"));
    auto* cmdOk = new QPushButton(QStringLiteral("确定(&O)"), frame);
    cmdOk->setObjectName(QStringLiteral("CmdOk"));
    auto* cmdExit = new QPushButton(QStringLiteral("返回(&B)"), frame);
    cmdExit->setObjectName(QStringLiteral("CmdExit"));
    for (QPushButton* button : {cmdSelect, cmdOk, cmdExit}) {
        button->setAutoDefault(false);
    }

    auto* labels = new QHBoxLayout;
    labels->addWidget(label1);
    labels->addWidget(label2);
    labels->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdExit);
    auto* inner = new QVBoxLayout(frame);
    inner->addLayout(labels);
    inner->addWidget(m_txtFormula, 1);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(frame);

    connect(cmdSelect, &QPushButton::clicked, this, &FrmFormula::CmdSelect_Click);
    connect(cmdOk, &QPushButton::clicked, this, &FrmFormula::CmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FrmFormula::CmdExit_Click);
}

int FrmFormula::showModal() {
    // The box is reloaded from m_formula on every show, so text that was edited and then abandoned
    // with 返回 is gone the next time.
    m_txtFormula->setPlainText(m_formula);
    moveCaretToEnd();
    m_txtFormula->setFocus();
    return UiServices::showModal(*this);
}

QString FrmFormula::itemListQuery() {
    // UNION ALL keeps the three fixed items first, and keeps a SalaryPGM name even if it repeats
    // one of them.
    return QStringLiteral("SELECT '基本工资' As [项目] \r\n"
                          "UNION ALL \r\n"
                          "SELECT '计件工资' As [项目] \r\n"
                          "UNION ALL \r\n"
                          "SELECT '计数工资' As [项目] \r\n"
                          "UNION ALL \r\n"
                          "SELECT [Pgm_Name] As [项目] FROM SalaryPGM ");
}

QString FrmFormula::GetListItem(const QString& text, int n) {
    if (text.isEmpty()) {
        return {};
    }
    const QStringList fields = text.split(u';');
    // Example: for "a;b;c", n=2 gives "b", and n=0 or n=4 gives "a". A text without ";" comes back
    // whole.
    return n >= 1 && n <= fields.size() ? fields.at(n - 1) : fields.first();
}

bool FrmFormula::CheckFormula(const QString& formula) {
    if (FormulaCheck::accepts(formula)) {
        return true;
    }
    // The refusal is shown here, so callers only test the result.
    refuse();
    return false;
}

void FrmFormula::CmdSelect_Click() {
    try {
        ListPicker picker;
        picker.FormCaption = QStringLiteral("计算项目列表");
        picker.My_CON = HostContext::instance().connection();
        picker.SQLString = itemListQuery();
        picker.Show(1);
        if (!picker.ReturnString.isEmpty()) {
            // A separate cursor on the document inserts at the end wherever the caret stands.
            QTextCursor end(m_txtFormula->document());
            end.movePosition(QTextCursor::End);
            // Only the first ";" field of the picker's answer is used, wrapped in brackets so that
            // testExpression treats it as an item.
            end.insertText(u'[' + GetListItem(picker.ReturnString, 1) + u']');
        }
    } catch (...) {
        // A failing list must not take the host down with it.
        ShowErrorMessage(QStringLiteral("程序错误,请重试!"), QStringLiteral("错误"));
    }
    // Runs even after a failed pick, so focus always returns to the box.
    moveCaretToEnd();
    m_txtFormula->setFocus();
}

void FrmFormula::CmdOk_Click() {
    // The trimmed text is both checked and stored, so surrounding blanks never reach Formula.
    const QString formula = m_txtFormula->toPlainText().trimmed();
    if (!CheckFormula(formula)) {
        return;
    }
    // Set only after acceptance; a refused formula leaves both m_clickOk and m_formula as they
    // were.
    m_clickOk = true;
    m_formula = formula;
    accept();
}

void FrmFormula::CmdExit_Click() {
    m_clickOk = false;
    reject();
}

void FrmFormula::moveCaretToEnd() {
    m_txtFormula->moveCursor(QTextCursor::End);
}

} // namespace qensys
