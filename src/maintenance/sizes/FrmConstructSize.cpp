/*
 * A fixed-size dialog that asks before rebuilding size columns through SizeFieldConstruction and
 * shows the run on a progress bar. Clicking the construct button runs ConstructSizeFields and then
 * closes the dialog, whatever the outcome. The bar is hidden except during a run. The construction
 * reports each step through a callback that advances the bar, so a maximum of tableCount plus 2
 * covers the starting value 1, one step per table and one step for the final posting.
 */
#include "maintenance/sizes/FrmConstructSize.h"

#include "maintenance/sizes/SizeFieldConstruction.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Twips.h"
#include "shell/HostContext.h"
#include "shell/MdlCommon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qensys {

FrmConstructSize::FrmConstructSize(QWidget* parent)
    : QDialog(parent), CmdOK(new QPushButton(QStringLiteral("&O.构造"), this)),
      CmdExit(new QPushButton(QStringLiteral("&Q.返回"), this)), ProgressBar1(new QProgressBar(this)) {
    setObjectName(QStringLiteral("FrmConstructSize"));
    setWindowTitle(QStringLiteral("尺码构造"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(pixelsOf(4980), pixelsOf(1755));

    auto* label1 = new QLabel(QStringLiteral("当更改了尺码的长度时，请运行此功能。"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1->font();
    bold.setBold(true);
    label1->setFont(bold);
    QPalette palette = label1->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label1->setPalette(palette);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    // Neither button becomes the default when it takes focus.
    CmdOK->setAutoDefault(false);
    CmdExit->setAutoDefault(false);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedHeight(pixelsOf(120));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdExit);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 6);
    body->addWidget(label1);
    body->addStretch();
    body->addLayout(buttons);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addLayout(body);
    form->addWidget(ProgressBar1);

    // The dialog closes after one attempt, whether the run finished, was declined, found no tables
    // or failed.
    connect(CmdOK, &QPushButton::clicked, this, [this] {
        ConstructSizeFields();
        close();
    });
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::close);
}

void FrmConstructSize::ConstructSizeFields() {
    QString message;
    try {
        SizeFieldConstruction construction(HostContext::instance().requireConnection());
        // With no listed tables nothing runs; only the notice is shown.
        if (construction.tableCount() == 0) {
            message = QStringLiteral("不存在需要尺码构造的数据表!");
        } else if (Messages::ask(QStringLiteral("是否进行尺码构造?"), QStringLiteral("询问?"),
                                 MessageAnswer::Yes)) {
            // Example with 3 tables: the maximum is 5 and the bar starts at 1. The three table
            // steps reach 4 and the posting step reaches 5.
            ProgressBar1->setMaximum(construction.tableCount() + 2);
            ProgressBar1->setValue(1);
            ProgressBar1->show();
            // Paints right away, so the bar shows before the run blocks the event loop.
            repaint();
            construction.run([this] { advanceProgress(); });
            message = QStringLiteral("尺码构造完成!");
        }
    } catch (...) {
        ShowErrorMessage(QStringLiteral("程序错误,请重试!"), QStringLiteral("错误"));
    }
    if (!message.isEmpty()) {
        Messages::information(message, QStringLiteral("提示!"));
    }
    // Hidden on every path, including after an error.
    ProgressBar1->hide();
}

void FrmConstructSize::advanceProgress() {
    // Clamped so that extra steps never push the value past the maximum.
    ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
    repaint();
}

} // namespace qensys
