/*
 * Checks the production UI services that UiServices hands out. QtMessageService's boxes must
 * honour title, icon, default button and the keys pressed on them. Message boxes and the file
 * chooser must carry Chinese captions whatever translation the host loads, and ChineseFileColumns
 * must show file types and dates in Chinese form. Passing nullptr to a UiServices setter must
 * bring back the production service. Modal windows are driven by zero-delay timers that fire once
 * their loop is running.
 */
#include "platform/ui/UiServices.h"

#include "ScriptedMessages.h"
#include "platform/ui/ChineseFileColumns.h"
#include "platform/ui/ExecModalRunner.h"
#include "platform/ui/QtFileChooser.h"
#include "platform/ui/QtMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

namespace qensys::test {
namespace {

// Presses key on the modal window once the event loop runs; records its title and text.
void pressOnModal(Qt::Key key, QStringList* seen = nullptr) {
    // Queued before the caller blocks, so it fires inside the modal window's own loop.
    QTimer::singleShot(0, [key, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        // Only message boxes are recorded, as title, text and QMessageBox icon number, to compare
        // with the request afterwards.
        if (auto* box = qobject_cast<QMessageBox*>(modal); box != nullptr && seen != nullptr) {
            *seen << box->windowTitle() << box->text() << QString::number(box->icon());
        }
        QTest::keyClick(modal, key);
    });
}

TEST(UiServices, ProductionBoxHonoursTitleIconAndDefaultButton) {
    QtMessageService service;
    const struct {
        MessageRequest request;
        Qt::Key key;
        MessageAnswer expected;
    } cases[] = {
        {{"删除吗?", "询问?", MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No},
         Qt::Key_Return,
         MessageAnswer::No},
        {{"删除吗?", "询问?", MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes},
         Qt::Key_Return,
         MessageAnswer::Yes},
        {{"删除吗?", "询问?", MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes},
         Qt::Key_Escape,
         MessageAnswer::No},
        {{"完成", "提示!", MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok},
         Qt::Key_Return,
         MessageAnswer::Ok},
    };
    for (const auto& c : cases) {
        QStringList seen;
        // The third case shows that Escape answers No even when Yes is the default.
        pressOnModal(c.key, &seen);
        EXPECT_EQ(service.show(c.request), c.expected) << c.request.title.toStdString();
        EXPECT_EQ(seen, QStringList({c.request.title, c.request.text,
                                     QString::number(c.request.icon == MessageIcon::Question
                                                         ? QMessageBox::Question
                                                         : QMessageBox::Information)}));
    }
}

TEST(UiServices, StandardButtonsCarryTheComponentsOwnWords) {
    const std::unique_ptr<QMessageBox> box = QtMessageService::makeBox(
        {"删除吗?", "询问?", MessageIcon::Question, MessageButtons::YesNoCancel, MessageAnswer::No}, nullptr);
    QStringList captions;
    for (const QAbstractButton* button : box->buttons()) {
        captions << button->text();
    }
    captions.sort();
    // Sorted first, so the check does not depend on the order makeBox adds the buttons in.
    EXPECT_EQ(captions, QStringList({"取消", "否(&N)", "是(&Y)"}));
    // A request given only its two strings gets a single button, captioned 确定.
    EXPECT_EQ(QtMessageService::makeBox({"完成", "提示!"}, nullptr)->buttons().at(0)->text(), "确定");

    const std::unique_ptr<QFileDialog> chooser = QtFileChooser::makeOpenDialog(nullptr, "选择", {}, {});
    EXPECT_EQ(chooser->labelText(QFileDialog::Accept), "打开(&O)");
    EXPECT_EQ(chooser->labelText(QFileDialog::Reject), "取消");
}

// Chinese whatever the host loads: this test program loads no translation.
TEST(UiServices, TheFileChooserIsChineseThroughout) {
    // Taken before any chooser exists, so the check after the first block can show the translation
    // returns to it once the chooser is gone.
    const QString name = QCoreApplication::translate("QFileSystemModel", "Name");
    {
        const std::unique_ptr<QFileDialog> chooser = QtFileChooser::makeOpenDialog(nullptr, "选择", {}, {});
        // While a chooser exists, Qt's own file-model strings come out in Chinese, though this
        // program loads no translation.
        EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Name"), "名称");
        EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Date Modified"), "修改日期");
    }
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Name"), name); // gone with the dialog
    {
        // In a host that loads Qt's translation itself, the change of language handled after the
        // dialog was made would put Qt's label back over the component's.
        QTranslator host;
        // Loads Qt's own Chinese catalogue as a host would. Installing it posts a change of
        // language, which processEvents delivers before the chooser is made.
        ASSERT_TRUE(host.load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&host);
        QCoreApplication::processEvents();
        QWidget window;
        window.show();
        const std::unique_ptr<QFileDialog> chooser = QtFileChooser::makeOpenDialog(&window, "选择", {}, {});
        chooser->show();
        // Lets the shown chooser handle any pending change of language; its Open button must still
        // carry the component's caption afterwards.
        QCoreApplication::processEvents();
        const auto* buttons = chooser->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), "打开(&O)");
    }

    QTemporaryDir folder;
    QDir(folder.path()).mkdir("子文件夹");
    QFile backup(folder.filePath("nightly.bak"));
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.close();
    QFileSystemModel files;
    QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
    const QModelIndex root = files.setRootPath(folder.path());
    // QFileSystemModel fills its rows on another thread; waiting up to five seconds for
    // directoryLoaded makes sure both entries exist before they are read.
    ASSERT_TRUE(loaded.wait(5000));
    ChineseFileColumns columns;
    columns.setSourceModel(&files);
    // Looks a file up by its row in the source model and reads that row under the mapped root in
    // the proxy, so it relies on the proxy keeping rows where the source has them.
    const auto shown = [&](const QString& file, int column) {
        return columns.index(files.index(folder.filePath(file)).row(), column, columns.mapFromSource(root))
            .data()
            .toString();
    };
    // Column 2 gives the type, 文件夹 for a folder and the suffix followed by 文件 for a file; column 3
    // gives the modification time to the minute.
    EXPECT_EQ(shown("子文件夹", 2), "文件夹");
    EXPECT_EQ(shown("nightly.bak", 2), "bak 文件");
    EXPECT_EQ(shown("nightly.bak", 3), QFileInfo(backup).lastModified().toString("yyyy-MM-dd HH:mm"));
}

TEST(UiServices, ProductionRunnerRunsTheDialogsOwnLoopAndReplacementsReset) {
    QDialog dialog;
    // Queued on the dialog, so accept() runs inside the loop that ExecModalRunner starts, and
    // run() returns Accepted.
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    EXPECT_EQ(ExecModalRunner().run(dialog), QDialog::Accepted);

    UiServices::setMessages(std::make_unique<ScriptedMessages>());
    EXPECT_NE(dynamic_cast<ScriptedMessages*>(&UiServices::messages()), nullptr);
    // Passing nullptr to either setter restores QtMessageService and ExecModalRunner.
    UiServices::setMessages(nullptr);
    UiServices::setModalRunner(nullptr);
    EXPECT_NE(dynamic_cast<QtMessageService*>(&UiServices::messages()), nullptr);
    EXPECT_NE(dynamic_cast<ExecModalRunner*>(&UiServices::modalRunner()), nullptr);
}

} // namespace
} // namespace qensys::test
