/*
 * Checks MdlCommon's error helpers and two of its other calls. RaiseError is called in a catch
 * block to pass the current error on with its own procedure name and line. ShowErrorMessage turns
 * the current error into a critical box. The other calls are GetAppPath and ShowSelect, which
 * configures and runs the service factory's picker. readOptionsByRecordset and readOptions form a
 * two-hop chain that passes one provider error through both.
 */
#include "shell/MdlCommon.h"

#include "ComponentTest.h"
#include "RecordingServices.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "shell/HostContext.h"
#include "shell/System.h"

#include <QFileInfo>
#include <stdexcept>

namespace qensys::test {
namespace {

const QString providerSource = QStringLiteral("Microsoft OLE DB Provider for SQL Server");

void readOptionsByRecordset() {
    // The catch(...) leaves the ComError current for RaiseError to pick up; the 3 here and the 5
    // below become each hop's line.
    try {
        throw ComError(ErrorNumber::CommandRefused, QStringLiteral("对象名 'Options' 无效。"),
                       providerSource);
    } catch (...) {
        RaiseError(QStringLiteral("ReadOptionsByRecordset"), 3);
    }
}

void readOptions() {
    try {
        readOptionsByRecordset();
    } catch (...) {
        RaiseError(QStringLiteral("ReadOptions"), 5);
    }
}

TEST(ErrorChain, EachHopAppendsItsPartAndKeepsNumberAndDescription) {
    try {
        readOptions();
        FAIL() << "no error";
    } catch (const ComError& error) {
        // Each hop appends ' --> name[line]' to the source. The number and description stay those
        // of the first throw, and line() is the latest hop's.
        EXPECT_EQ(error.source(), providerSource + " --> ReadOptionsByRecordset[3] --> ReadOptions[5]");
        EXPECT_EQ(error.number(), -2147217900);
        EXPECT_EQ(error.description(), QStringLiteral("对象名 'Options' 无效。"));
        EXPECT_EQ(error.line(), 5);
    }
}

class ErrorBoxTest : public ComponentTest {};

TEST_F(ErrorBoxTest, ShowsTheSixLinesInACriticalOkBox) {
    try {
        readOptions();
    } catch (...) {
        // Called inside the catch, so the error being handled is the one reported; true means a
        // box was requested.
        EXPECT_TRUE(ShowErrorMessage(QStringLiteral("程序错误,请重试!"), QStringLiteral("Form_Load")));
    }
    ASSERT_EQ(messages().shown().size(), 1);
    const MessageRequest& box = messages().shown().first();
    // Six lines joined by CR LF: the message, a blank line, then source, line, number and
    // description with their Chinese labels.
    EXPECT_EQ(box.text, "程序错误,请重试!\r\n\r\n错误源:" + providerSource +
                            " --> ReadOptionsByRecordset[3] --> ReadOptions[5]\r\n错误行号:5\r\n"
                            "错误编号:-2147217900\r\n错误描述:对象名 'Options' 无效。");
    EXPECT_EQ(box.title, QStringLiteral("Form_Load"));
    EXPECT_EQ(box.icon, MessageIcon::Critical);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
}

TEST_F(ErrorBoxTest, NothingPendingShowsNothingAndForeignErrorsStillShow) {
    // Outside any catch there is no current error, so nothing is shown and false comes back; a
    // ComError with number 0 is treated the same way.
    EXPECT_FALSE(ShowErrorMessage(QStringLiteral("程序错误,请重试!"), QStringLiteral("错误")));
    try {
        throw ComError(0, QString(), QString());
    } catch (...) {
        EXPECT_FALSE(ShowErrorMessage(QStringLiteral("程序错误,请重试!"), QStringLiteral("错误")));
    }
    EXPECT_TRUE(messages().shown().isEmpty());

    try {
        throw std::runtime_error("disk full");
    } catch (...) {
        // An exception that is not a ComError still shows a box, with number 1000 and its what()
        // text as the description.
        EXPECT_TRUE(ShowErrorMessage(QStringLiteral("程序错误,请重试!"), QStringLiteral("错误")));
    }
    ASSERT_EQ(messages().shown().size(), 1);
    EXPECT_TRUE(
        messages().shown().first().text.endsWith(QStringLiteral("错误编号:1000\r\n错误描述:disk full")));
}

TEST(AppPath, IsTheFolderOfTheModuleWithOneTrailingSeparator) {
    // The module is the logic library, which sits beside the component.
    EXPECT_EQ(GetAppPath(), QFileInfo(QStringLiteral(QENSYS_CORE_LIBRARY)).absolutePath() + "/");
    // withTrailingSeparator adds '/' only when it is missing, so the root stays '/' rather than
    // becoming '//'.
    const std::pair<QString, QString> cases[] = {
        {"/", "/"}, {"/opt/qensys", "/opt/qensys/"}, {"/opt/qensys/", "/opt/qensys/"}};
    for (const auto& [folder, expected] : cases) {
        EXPECT_EQ(withTrailingSeparator(folder), expected) << folder.toStdString();
    }
}

class ShowSelectTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        connection().setObjectName(QStringLiteral("host"));
        system().setLanguage(2);
        system().setOperator(QStringLiteral("007"));
    }
    RecordingFactory& recordingFactory() {
        // Each call installs a fresh factory that HostContext owns; the returned reference holds
        // only until another factory is installed.
        auto factory = std::make_unique<RecordingFactory>(log);
        RecordingFactory& result = *factory;
        HostContext::instance().setServiceFactory(std::move(factory));
        return result;
    }
    QStringList log;
};

TEST_F(ShowSelectTest, ConfiguresAFreshPickerAndPassesTheTextsThrough) {
    recordingFactory().pickerAnswer = QStringLiteral("7");
    EXPECT_EQ(ShowSelect(130, "", QStringLiteral("选择"), "", ""), QStringLiteral("7"));
    // The picker gets connection, language, app path and operator in that order before ShowPicker.
    // Creating the picker adds no line, and the unused fifth text shows as a trailing empty field.
    EXPECT_EQ(log, QStringList({"SelectDialog.SetConnection(host)", "SelectDialog.SetLanguage(2)",
                                "SelectDialog.SetAppPath(" + folder() + ")", "SelectDialog.SetOperator(007)",
                                "SelectDialog.ShowPicker(130,,选择,,,)"}));
}

TEST_F(ShowSelectTest, FailuresArePassedOnAsShowSelect) {
    recordingFactory().failing << "SelectDialog";
    try {
        ShowSelect(130, "", QStringLiteral("选择"), "", "");
        FAIL() << "no error";
    } catch (const ComError& error) {
        EXPECT_TRUE(error.source().endsWith(QStringLiteral(" --> ShowSelect[1]")))
            << error.source().toStdString();
    }

    HostContext::instance().setServiceFactory(nullptr);
    try {
        ShowSelect(999, "", QStringLiteral("选择"), "", "");
        FAIL() << "no error";
    } catch (const ComError& error) {
        EXPECT_EQ(error.source(), QStringLiteral("SelectDialog --> ShowSelect[3]"));
        EXPECT_TRUE(error.description().contains(QStringLiteral("999")));
    }
}

} // namespace
} // namespace qensys::test
