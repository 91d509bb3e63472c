/*
 * Builds the host setting each component test starts from. SetUp resets the host context and
 * installs scripted messages and the callback runner into UiServices, keeping raw pointers while
 * UiServices owns them. It then creates a SQLite database with the sample schema and procedures in
 * a temporary folder and gives a new System that connection and the folder as AppPath. TearDown
 * undoes these steps in roughly reverse order. storedState gives a text snapshot of all tables and
 * Setting.ini for comparing before and after.
 */
#include "ComponentTest.h"

#include "platform/db/SqliteConnection.h"
#include "platform/ui/UiServices.h"
#include "sample/SampleDatabase.h"
#include "shell/HostContext.h"
#include "shell/System.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qensys::test {

ComponentTest::ComponentTest() = default;
ComponentTest::~ComponentTest() = default;

void ComponentTest::SetUp() {
    // The context is reset before the services are swapped so no state from an earlier test
    // carries over.
    HostContext::instance().reset();
    auto messages = std::make_unique<ScriptedMessages>();
    m_messages = messages.get();
    UiServices::setMessages(std::move(messages));
    auto runner = std::make_unique<CallbackModalRunner>();
    m_runner = runner.get();
    UiServices::setModalRunner(std::move(runner));
    UiServices::installDefaults();

    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    m_connection = std::make_unique<SqliteConnection>(m_dir->filePath(QStringLiteral("host.db")), true);
    // A throw-away database: no waiting for the disk.
    m_connection->database().exec(QStringLiteral("PRAGMA synchronous = OFF"));
    sample::createSchema(*m_connection);
    sample::registerProcedures(*m_connection);

    m_system = std::make_unique<System>();
    m_system->setConnect(m_connection.get());
    m_system->setAppPath(folder());
}

void ComponentTest::TearDown() {
    // System holds the connection by raw pointer, so it goes first.
    m_system.reset();
    HostContext::instance().reset();
    UiServices::setMessages(nullptr);
    UiServices::setModalRunner(nullptr);
    m_messages = nullptr;
    m_runner = nullptr;
    // The database is closed before the temporary folder holding its file is removed.
    m_connection.reset();
    m_dir.reset();
}

void ComponentTest::fillSampleRows() {
    sample::insertSampleRows(*m_connection);
}

QStringList ComponentTest::storedState() {
    QStringList state;
    QSqlQuery tables(m_connection->database());
    tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        state << table;
        QSqlQuery rows(m_connection->database());
        // Tables are taken by name and rows by rowid, so two snapshots of the same data match line
        // for line. A row (1, 'x', NULL) becomes "1|x|".
        rows.exec(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table));
        while (rows.next()) {
            QStringList fields;
            for (int i = 0; i < rows.record().count(); ++i) {
                fields << rows.value(i).toString();
            }
            state << fields.join(QLatin1Char('|'));
        }
    }
    QFile settings(folder() + QStringLiteral("Setting.ini"));
    // The placeholder text keeps a missing Setting.ini distinct from an empty one.
    state << (settings.open(QIODevice::ReadOnly) ? QString::fromUtf8(settings.readAll())
                                                 : QStringLiteral("<no Setting.ini>"));
    return state;
}

QString ComponentTest::folder() const {
    return m_dir->path() + QLatin1Char('/');
}

} // namespace qensys::test
