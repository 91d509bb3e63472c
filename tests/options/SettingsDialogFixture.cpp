/*
 * Sets up component tests of the settings dialogs. SetUp fills the sample database, registers the
 * options dialogs and hands the fixture's Options object to the system. TearDown empties the
 * dialog registry before the base teardown runs. open and show queue a modal handler on the
 * runner, open a dialog through ShowSystem, and then expect every queued handler to have run. The
 * other helpers read and write the Options table directly or list the messages shown.
 */
#include "SettingsDialogFixture.h"

#include "options/OptionsDialogs.h"
#include "platform/db/SqliteConnection.h"
#include "shell/DialogRegistry.h"
#include "shell/System.h"

#include <QApplication>
#include <QCoreApplication>

namespace qensys::test {

void SettingsDialogFixture::SetUp() {
    ComponentTest::SetUp();
    fillSampleRows();
    registerOptionsDialogs();
    // The system keeps a pointer to the fixture's own member, so the object lives as long as the
    // test.
    system().setSysOptions(&options);
}

void SettingsDialogFixture::TearDown() {
    // Clearing the registry removes what registerOptionsDialogs added, so the next test's SetUp
    // starts from an empty registry.
    DialogRegistry::instance().clear();
    ComponentTest::TearDown();
}

void SettingsDialogFixture::open(qint32 code, CallbackModalRunner::Handler handler) {
    // Reading first means rows written with store before open are what the dialog shows; show
    // skips this step.
    options.ReadOptions();
    show(code, std::move(handler));
}

void SettingsDialogFixture::show(qint32 code, CallbackModalRunner::Handler handler) {
    // The handler has to be queued before ShowSystem, because ShowSystem blocks in the modal
    // dialog that the runner hands to the handler.
    runner().push(std::move(handler));
    system().ShowSystem(code);
    // Fails when the dialog never opened, since then the handler was never called.
    EXPECT_TRUE(runner().allHandlersUsed());
}

void SettingsDialogFixture::store(const QString& name, const QString& data) {
    // Only updates an existing row; a name with no row changes nothing.
    connection().execute(QStringLiteral("UPDATE Options SET Data = ? WHERE Name = ?"), {data, name});
}

QString SettingsDialogFixture::stored(const QString& name) {
    const Recordset rows =
        connection().execute(QStringLiteral("SELECT Data FROM Options WHERE Name = ?"), {name});
    // "<missing>" marks an absent row, so it compares unequal to any stored text, including an
    // empty one.
    return rows.eof() ? QStringLiteral("<missing>") : rows.text(QStringLiteral("Data"));
}

QMap<QString, QString> SettingsDialogFixture::table() {
    QMap<QString, QString> rows;
    const Recordset all = connection().execute(QStringLiteral("SELECT Name, Data FROM Options"));
    for (const QVariantList& row : all.rows()) {
        // Column 0 is Name and column 1 is Data; QMap::insert keeps the last value if a name
        // repeats.
        rows.insert(row.at(0).toString(), row.at(1).toString());
    }
    return rows;
}

QStringList SettingsDialogFixture::shownMessages() {
    QStringList shown;
    for (const MessageRequest& request : messages().shown()) {
        shown << request.title + QLatin1Char('|') + request.text;
    }
    return shown;
}

void SettingsDialogFixture::activate(QDialog& dialog) {
    QApplication::setActiveWindow(&dialog);
    // Lets the activation and focus events be delivered before the caller goes on.
    QCoreApplication::processEvents();
}

} // namespace qensys::test
