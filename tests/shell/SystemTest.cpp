/*
 * Checks the System host object and ShowSystem with recording services and counted dialogs. SetUp
 * registers a CountedDialog factory for each dialog code and installs a RecordingFactory. Each
 * test can then read from one shared log which components were created and how they were
 * configured, and count the dialogs made and destroyed. System keeps its values in HostContext, so
 * separate System objects read and write the same state. The tests drive ShowSystem, InitServices
 * and the properties and methods reached by name. They check the boxes and dialogs recorded by
 * ComponentTest's messages() and runner().
 */
#include "shell/System.h"

#include "ComponentTest.h"
#include "RecordingServices.h"
#include "maintenance/backup/BackupRecord.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/services/CommonFuncs.h"
#include "shell/DialogRegistry.h"
#include "shell/HostContext.h"
#include "shell/MdlCommon.h"
#include "shell/trelSystemType.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMetaObject>
#include <QVariantMap>

namespace qensys::test {
namespace {

// A dialog that shows the operator current at its creation, and counts its instances.
class CountedDialog : public QDialog {
public:
    CountedDialog() {
        setObjectName(QStringLiteral("CountedDialog"));
        // Reads the operator at construction, so its text shows which value was current when
        // ShowSystem made this dialog.
        auto* box = new QLineEdit(HostContext::instance().Operator, this);
        box->setObjectName(QStringLiteral("TxtOperator"));
        ++created;
        ++alive;
    }
    ~CountedDialog() override { --alive; }

    static inline int created = 0;
    // alive returns to 0 only when every created dialog has been destroyed; SetUp resets created
    // but not alive.
    static inline int alive = 0;
};

class SystemTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        connection().setObjectName(QStringLiteral("host"));
        CountedDialog::created = 0;
        for (const qint32 code : {trelSysOptions, trelSysConstructSize, trelSysPrintSetting, trelSysDataInit,
                                  trelSysDataBackup, trelSysChangePwd, trelSysRestore, trelSysMOptions}) {
            // Every code gets the same factory, so any of them opens a CountedDialog instead of a
            // real dialog.
            DialogRegistry::instance().add(code, [] { return std::make_unique<CountedDialog>(); });
        }
        auto factory = std::make_unique<RecordingFactory>(log);
        // Kept for arranging failures; HostContext owns the factory, and the pointer holds only
        // until another factory is installed.
        factory_ = factory.get();
        HostContext::instance().setServiceFactory(std::move(factory));
    }
    void TearDown() override {
        DialogRegistry::instance().clear();
        ComponentTest::TearDown();
    }

    QStringList log;
    RecordingFactory* factory_ = nullptr;
};

TEST_F(SystemTest, CreatingAnotherSystemResetsOperatorLanguageAndAppPathOnly) {
    QObject options;
    system().setOperator(QStringLiteral("007"));
    system().setLanguage(2);
    system().setAppPath(QStringLiteral("/srv/other"));
    system().setDBName(QStringLiteral("Trel"));
    system().setSoftType(4);
    system().setSysOptions(&options);

    // Constructing a second System resets operator, language and app path in the shared state, as
    // both objects then show, while connection, database name, soft type and options keep the
    // values set above.
    const System second;

    for (const System* each : {static_cast<const System*>(&system()), &second}) {
        EXPECT_EQ(each->Operator(), QString());
        EXPECT_EQ(each->Language(), 1);
        EXPECT_EQ(each->AppPath(), GetAppPath());
        EXPECT_EQ(each->Connect(), &connection());
        EXPECT_EQ(each->DBName(), QStringLiteral("Trel"));
        EXPECT_EQ(each->SoftType(), 4);
        EXPECT_EQ(each->SysOptions(), &options);
        EXPECT_FALSE(each->ReturnBln());
    }
}

TEST_F(SystemTest, PropertiesAreReachableByNameAndStoreValuesUnchanged) {
    System& host = system();
    ASSERT_TRUE(host.setProperty("AppPath", QStringLiteral("/srv/app")));
    ASSERT_TRUE(host.setProperty("Language", QVariant::fromValue<qint16>(3)));
    ASSERT_TRUE(host.setProperty("Operator", QStringLiteral("A01")));
    ASSERT_TRUE(host.setProperty("ServerConnect", QVariant::fromValue<QObject*>(&connection())));
    EXPECT_EQ(HostContext::instance().AppPath, QStringLiteral("/srv/app"));
    EXPECT_EQ(HostContext::instance().Language, 3);
    EXPECT_EQ(HostContext::instance().Operator, QStringLiteral("A01"));
    EXPECT_EQ(HostContext::instance().ServerConnect, &connection());
    // ReturnBln cannot be written by name: setProperty reports false and the value stays false.
    EXPECT_FALSE(host.setProperty("ReturnBln", true));
    EXPECT_FALSE(host.property("ReturnBln").toBool());
    // True means ShowSystem can be invoked by name with a qint32 argument.
    EXPECT_TRUE(QMetaObject::invokeMethod(&host, "ShowSystem", Q_ARG(qint32, 60)));
}

// As a host calls it, by name: the level and the sentence, and 未知 with the reason when there
// is nothing to tell it from.
TEST_F(SystemTest, ProtectionStateIsReachableByNameAndNeverRaises) {
    const auto state = [&] {
        QVariantMap result;
        // Called by name, as a host would call it; the map carries level, code, sentence and
        // reasons.
        EXPECT_TRUE(
            QMetaObject::invokeMethod(&system(), "ProtectionState", Q_RETURN_ARG(QVariantMap, result)));
        return result;
    };
    const QVariantMap none = state();
    EXPECT_EQ(none.value(QStringLiteral("level")).toString(), QStringLiteral("严重"));
    EXPECT_EQ(none.value(QStringLiteral("code")).toInt(), 2);
    EXPECT_TRUE(none.value(QStringLiteral("sentence"))
                    .toString()
                    .startsWith(QStringLiteral("严重:没有已校验的备份")));

    // A verified record for this database that points at an existing file moves the code from 2 to
    // 1, leaving just the reason that no scheduled backup is installed.
    const QString file = folder() + QStringLiteral("manual.bak");
    QFile backup(file);
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.close();
    BackupRecord record;
    record.when = QDateTime::currentDateTime();
    record.file = file;
    record.verified = true;
    ASSERT_TRUE(record.store(folder() + QStringLiteral("Setting.ini"), system().DBName()));
    const QVariantMap backedUp = state();
    EXPECT_EQ(backedUp.value(QStringLiteral("code")).toInt(), 1);
    EXPECT_EQ(backedUp.value(QStringLiteral("reasons")).toStringList(),
              QStringList{QStringLiteral("此数据库没有安装定时备份")});

    // With no connection there is nothing to judge by: level 未知, code 3 and one reason, and the
    // call still returns normally.
    system().setConnect(nullptr);
    const QVariantMap unknown = state();
    EXPECT_EQ(unknown.value(QStringLiteral("level")).toString(), QStringLiteral("未知"));
    EXPECT_EQ(unknown.value(QStringLiteral("code")).toInt(), 3);
    EXPECT_EQ(unknown.value(QStringLiteral("reasons")).toStringList().size(), 1);
}

TEST_F(SystemTest, InitServicesConfiguresEachComponentInSetterOrder) {
    system().setLanguage(2);
    system().setOperator(QStringLiteral("007"));
    InitServices();

    QStringList expected;
    for (const QString name : {"DataTools", "TableTools", "AuxTools"}) {
        // Each component is created and configured in setter order before the next one is created.
        expected << "create " + name << name + ".SetConnection(host)" << name + ".SetLanguage(2)"
                 << name + ".SetAppPath(" + folder() + ")" << name + ".SetOperator(007)";
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(HostContext::instance().dataTools->connection(), &connection());
}

TEST_F(SystemTest, InitServicesGivesTheConnectionTheBusyWaitOfTheSettingsFile) {
    const QString ini = folder() + QStringLiteral("Setting.ini");
    const struct {
        const char* stored;
        int busyWait;
    } cases[] = {{nullptr, 30}, {"5", 5}, {" 0 ", 0}, {"-3", 30}, {"x", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored == nullptr ? "nothing stored" : c.stored);
        // Removed first, so the nothing-stored case finds no BusyWait at all.
        QFile::remove(ini);
        if (c.stored != nullptr) {
            CommonFuncs::WriteIni(QString::fromLatin1(c.stored), QStringLiteral("BusyWait"),
                                  QStringLiteral("Database"), ini);
        }
        // Reset before each run so the previous case's value cannot carry over.
        connection().setBusyWait(30);
        InitServices();
        EXPECT_EQ(connection().busyWait(), c.busyWait);
    }
}

TEST_F(SystemTest, EndingAnySystemClearsTheSharedConnection) {
    { const System other; }
    EXPECT_EQ(system().Connect(), nullptr);
    // ShowSystem still configures the components, now with no connection, and still creates the
    // dialog.
    system().ShowSystem(trelSysOptions);
    EXPECT_TRUE(log.contains(QStringLiteral("DataTools.SetConnection(none)")));
    EXPECT_EQ(CountedDialog::created, 1); // the dialog still opens; its own use of the connection fails
}

TEST_F(SystemTest, CodesWithoutADialogOpenNothingButReplaceTheServices) {
    // trelSysUpdate and codes with no registered dialog still recreate all three services but show
    // neither a dialog nor a box.
    for (const qint32 code : {qint32(trelSysUpdate), 0, 15, 9999}) {
        log.clear();
        system().ShowSystem(code);
        EXPECT_EQ(log.filter(QStringLiteral("create ")),
                  QStringList({"create DataTools", "create TableTools", "create AuxTools"}))
            << code;
    }
    EXPECT_TRUE(runner().dialogsRun().isEmpty());
    EXPECT_TRUE(messages().shown().isEmpty());
    EXPECT_EQ(CountedDialog::created, 0);
}

TEST_F(SystemTest, EachShowSystemCreatesAFreshDialogAndReleasesIt) {
    system().setOperator(QStringLiteral("A"));
    runner().push([](QDialog& dialog) {
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("TxtOperator"));
        EXPECT_EQ(box->text(), QStringLiteral("A"));
        // Text typed here must not reach the second call, which makes a new dialog that reads
        // operator B.
        box->setText(QStringLiteral("typed"));
        dialog.accept();
    });
    system().ShowSystem(trelSysOptions);
    EXPECT_EQ(CountedDialog::alive, 0);

    system().setOperator(QStringLiteral("B"));
    runner().push([](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("TxtOperator"))->text(), QStringLiteral("B"));
    });
    system().ShowSystem(trelSysOptions);

    EXPECT_EQ(CountedDialog::created, 2);
    EXPECT_EQ(CountedDialog::alive, 0);
    EXPECT_EQ(runner().dialogsRun(), QStringList({"CountedDialog", "CountedDialog"}));
    // Both pushed handlers were consumed, one for each ShowSystem call.
    EXPECT_TRUE(runner().allHandlersUsed());
}

TEST_F(SystemTest, AnyFailureShowsTheShowSystemBoxAndLeavesNoDialog) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const ComError refused(ErrorNumber::CommandRefused, QStringLiteral("对象名无效"),
                           QStringLiteral("Provider"));
    const std::vector<Case> cases{
        {"DataTools cannot be created", [this] { factory_->failing << "DataTools"; }},
        {"AuxTools cannot be created", [this] { factory_->failing << "AuxTools"; }},
        {"dialog cannot be created",
         [refused] {
             // This later add for trelSysOptions is expected to take the place of SetUp's entry,
             // since no dialog may run, so the factory throws instead of making a CountedDialog.
             DialogRegistry::instance().add(trelSysOptions,
                                            [refused]() -> std::unique_ptr<QDialog> { throw refused; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rerunning TearDown and SetUp gives each case a fresh registry, factory and record of
        // boxes, so only this case's failure applies.
        TearDown();
        SetUp();
        c.arrange();
        // The failure never escapes ShowSystem: it becomes one critical Ok box titled ShowSystem,
        // and no dialog is run or left alive.
        EXPECT_NO_THROW(system().ShowSystem(trelSysOptions));
        ASSERT_EQ(messages().shown().size(), 1);
        const MessageRequest& box = messages().shown().first();
        EXPECT_EQ(box.title, QStringLiteral("ShowSystem"));
        EXPECT_EQ(box.icon, MessageIcon::Critical);
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("程序错误,请重试!\r\n\r\n错误源:")))
            << box.text.toStdString();
        EXPECT_TRUE(runner().dialogsRun().isEmpty());
        EXPECT_EQ(CountedDialog::alive, 0);
    }
}

} // namespace
} // namespace qensys::test
