/*
 * A dialog that restores the current database from a backup file chosen on the server. The chosen
 * file is read by inspect, through BackgroundInspection, into m_contents and shown in the view;
 * m_contents.file is the name last read, which lets the file button, leaving the box and OK skip a
 * second read of the same file. OK refuses a file that cannot be restored, asks for confirmation,
 * then has BackupService take a safety copy and restore, reporting where the copy went.
 * failureHeadline chooses the error text, so that only failures that could come from the file ask
 * the user to check it.
 */
#include "maintenance/backup/FrmRestore.h"

#include "maintenance/HourglassPointer.h"
#include "maintenance/backup/BackgroundInspection.h"
#include "maintenance/backup/BackupContentsView.h"
#include "maintenance/backup/BackupProgressBar.h"
#include "maintenance/backup/BackupService.h"
#include "platform/db/Connection.h"
#include "platform/error/ComError.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WidgetBuilding.h"
#include "shell/HostContext.h"
#include "shell/MdlCommon.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

// The backup file is to blame only when the reason is about it; a full disk or a database in
// use fails whatever file is chosen.
QString failureHeadline(const ComError& error) {
    // For example NoSpace gives the plain headline, while any kind not listed asks the user to
    // check the backup file.
    switch (error.reason().kind()) {
    case FailureKind::NoSpace:
    case FailureKind::FileTooLarge:
    case FailureKind::Busy:
    case FailureKind::InputOutput:
    case FailureKind::OutOfMemory:
    case FailureKind::ReadOnly:
        return u"数据库恢复失败!"_s;
    default:
        return u"数据库恢复失败,请检查备份文件!"_s;
    }
}

} // namespace

FrmRestore::FrmRestore(QWidget* parent) : QDialog(parent) {
    setObjectName(u"FrmRestore"_s);
    setWindowTitle(u"数据库恢复"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    m_dbName = HostContext::instance().DBName;
    // When no database name is set, the open connection's current database is used; with neither,
    // the name stays empty.
    if (m_dbName.isEmpty() && HostContext::instance().connection() != nullptr) {
        m_dbName = HostContext::instance().connection()->databaseName();
    }

    auto* frame = new QFrame;
    frame->setObjectName(u"Frame1"_s);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    auto* warning = new QLabel(u"注意:数据恢复将把当前数据回复到备份时的状态,请警慎操作!"_s);
    warning->setObjectName(u"Label1"_s);
    warning->setFont(QFont(u"宋体"_s, 9, QFont::Bold));
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(red);
    auto* prompt = new QLabel(u"选择备份文件:"_s);
    prompt->setObjectName(u"Label2"_s);
    TxtFileName = new QLineEdit;
    TxtFileName->setObjectName(u"TxtFileName"_s);
    TxtFileName->setMinimumWidth(300);
    CmdSelFile = new QPushButton(u"..."_s);
    CmdSelFile->setObjectName(u"CmdSelFile"_s);
    CmdSelFile->setFont(QFont(u"Arial"_s, 9, QFont::Bold));
    CmdSelFile->setFixedWidth(28);
    CmdSelFile->setAutoDefault(false);
    // Warning and prompt span both columns; the name box and the file button share the third row,
    // and the contents view spans the fourth.
    auto* grid = new QGridLayout(frame);
    grid->addWidget(warning, 0, 0, 1, 2);
    grid->addWidget(prompt, 1, 0, 1, 2);
    grid->addWidget(TxtFileName, 2, 0);
    grid->addWidget(CmdSelFile, 2, 1);
    m_view = named(new BackupContentsView, u"BackupContents"_s);
    grid->addWidget(m_view, 3, 0, 1, 2);

    CmdOK = named(new QPushButton(u"&O.确定"_s), u"CmdOK"_s);
    CmdCancel = named(new QPushButton(u"&C.取消"_s), u"CmdCancel"_s);
    CmdOK->setAutoDefault(false);
    CmdCancel->setAutoDefault(false);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    outer->addLayout(rightAlignedRow({CmdOK, CmdCancel}));
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmdSelFile, &QPushButton::clicked, this, &FrmRestore::CmdSelFile_Click);
    connect(TxtFileName, &QLineEdit::editingFinished, this, &FrmRestore::TxtFileName_Validate);
    connect(CmdOK, &QPushButton::clicked, this, &FrmRestore::CmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmRestore::inspect(const QString& file) {
    // What the dialog showed belongs to the file before.
    m_contents = {};
    m_view->clear();
    // An empty name only clears the view.
    if (file.isEmpty()) {
        return;
    }
    BackupProgressBar& bar = m_view->progress();
    try {
        // The busy pointer lives inside the try, so it is restored even when the read raises.
        HourglassPointer busy;
        bar.wait(u"读取"_s);
        m_contents = BackgroundInspection(HostContext::instance().requireConnection(), m_dbName).read(file);
        bar.finish();
        m_view->showContents(m_contents);
    } catch (...) {
        // The bar is finished on failure too, before the error is passed to the caller's catch.
        bar.finish();
        throw;
    }
}

void FrmRestore::CmdSelFile_Click() {
    try {
        // The chooser starts at the name in the box; a cancelled choice returns an empty name and
        // leaves the box and contents as they were.
        const QString file = FileChooser::current().openFile(
            this, u"选择备份文件"_s, TxtFileName->text().trimmed(), u"备份文件 (*.bak);;所有文件 (*)"_s);
        if (!file.isEmpty()) {
            TxtFileName->setText(file);
            inspect(file);
        }
    } catch (...) {
        ShowErrorMessage(u"程序错误,请重试!"_s, u"CmdSelFile_Click"_s);
    }
}

void FrmRestore::TxtFileName_Validate() {
    // Only Enter or a move to another control of this dialog leaves the box; closing the dialog or
    // switching to another window does not (OK inspects an unread file anyway).
    if (const QWidget* now = QApplication::focusWidget(); now == nullptr || now->window() != this) {
        return;
    }
    try {
        // A name that has not changed since the last read is not read again.
        if (const QString file = TxtFileName->text().trimmed(); file != m_contents.file) {
            inspect(file);
        }
    } catch (...) {
        ShowErrorMessage(u"程序错误,请重试!"_s, u"TxtFileName_Validate"_s);
    }
}

// Whether to replace the data at all, then whether to take a backup of another database.
bool FrmRestore::confirm() {
    const QString question =
        u"将用备份文件\n%1\n恢复数据库 [%2],当前数据将被替换为备份时的数据。\n"
        u"恢复前会先把当前数据库备份一份(安全备份)。\n确定要恢复吗?"_s.arg(m_contents.file, m_dbName);
    // Both questions default to No, so a reflexive Enter does not replace the database.
    if (!Messages::ask(question, u"询问?"_s, MessageAnswer::No)) {
        return false;
    }
    // An empty otherDatabase means no second question is asked.
    if (m_contents.otherDatabase.isEmpty()) {
        return true;
    }
    return Messages::ask(u"这个备份来自%1,不是当前数据库 [%2] 的备份。\n仍要用它替换当前数据库吗?"_s.arg(
                             m_contents.otherDatabase, m_dbName),
                         u"询问?"_s, MessageAnswer::No);
}

void FrmRestore::CmdOK_Click() {
    const QString file = TxtFileName->text().trimmed();
    if (file.isEmpty()) {
        Messages::information(u"请选择备份文件!"_s, u"提示!"_s);
        TxtFileName->setFocus();
        return;
    }
    try {
        // A name typed without leaving the box is read here before anything else.
        if (file != m_contents.file) {
            inspect(file);
        }
    } catch (...) {
        ShowErrorMessage(failureHeadline(pendingError()), u"错误"_s);
        return;
    }
    // Nothing on the server has been changed yet when the file is refused here.
    if (!m_contents.restorable()) {
        Messages::information(u"此文件不能用于恢复数据库:\n%1\n数据库未作任何改变。"_s.arg(m_contents.reason),
                              u"提示!"_s);
        TxtFileName->setFocus();
        return;
    }
    if (!confirm()) {
        return;
    }
    BackupProgressBar& bar = m_view->progress();
    HourglassPointer busy;
    try {
        BackupService service(HostContext::instance().requireConnection(), m_dbName);
        service.setProgress(bar.callback());
        // restore returns the record of the safety copy it took of the current database before
        // replacing it.
        const BackupRecord safetyCopy = service.restore(m_contents);
        bar.finish();
        busy.restore();
        QString message = u"数据库恢复成功!\n恢复前的数据库已备份到:\n"_s + safetyCopy.file;
        // A note on the safety copy is added only when damagedNote returns one.
        if (const QString damaged = BackupService::damagedNote(safetyCopy); !damaged.isEmpty()) {
            message += u'\n' + damaged;
        }
        Messages::information(message, u"提示!"_s);
        // The dialog closes only after a successful restore.
        accept();
    } catch (...) {
        bar.finish();
        busy.restore();
        // Cleared so that the next OK reads the file again rather than reusing contents of a
        // restore that failed.
        m_contents = {};
        ShowErrorMessage(failureHeadline(pendingError()), u"错误"_s);
    }
}

} // namespace qensys
