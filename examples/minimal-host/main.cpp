// The smallest host: finds the component in the registry, creates System and Options by name,
// hands them a database and the operator, reads the options and opens one maintenance dialog.
//
//   minimal-host DATABASE [CODE]
//
// DATABASE is an embedded database file, or an ODBC connection string ("DSN=trel63") for SQL
// Server. CODE is a dialog code (default 10, the system settings; 60 opens nothing).
#include "component/ComponentEntry.h"
#include "platform/component/ClassFactory.h"
#include "platform/component/ComponentRegistry.h"
#include "platform/db/OdbcConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "shell/trelSystemType.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMetaObject>
#include <cstdio>
#include <memory>

namespace {

using qensys::ComError;

[[noreturn]] void fail(const QString& text) {
    throw ComError(1, text, QStringLiteral("minimal-host"));
}

// The library the registry names for the component; an installer registers it, and so do we
// when the user's registry does not know it yet.
QString componentLibrary() {
    const QString registryFile = qensys::ComponentRegistry::defaultPath();
    const QString progId = QString::fromLatin1(qensys::SystemProgId);
    QString library = qensys::ComponentRegistry(registryFile).libraryOf(progId);
    if (library.isEmpty()) {
        QLibrary installed(QStringLiteral(COMPONENT_LIBRARY));
        const auto registerServer =
            reinterpret_cast<qensys::RegisterServerFunction>(installed.resolve("qensys_register_server"));
        if (registerServer == nullptr || registerServer(nullptr) != 0) {
            fail(QStringLiteral("cannot register %1: %2").arg(installed.fileName(), installed.errorString()));
        }
        library = qensys::ComponentRegistry(registryFile).libraryOf(progId);
    }
    return library;
}

std::unique_ptr<QObject> create(qensys::ClassFactory& factory, const char* progId) {
    std::unique_ptr<QObject> object(factory.createInstance(QString::fromLatin1(progId)));
    if (!object) {
        fail(QStringLiteral("the component does not offer %1").arg(QString::fromLatin1(progId)));
    }
    return object;
}

std::unique_ptr<qensys::Connection> open(const QString& database) {
    if (database.contains(u'=')) {
        return std::make_unique<qensys::OdbcConnection>(database);
    }
    return std::make_unique<qensys::SqliteConnection>(database);
}

int run(const QString& database, qint32 code) {
    const std::unique_ptr<qensys::Connection> connection = open(database);

    QLibrary library(componentLibrary());
    const auto getClassFactory =
        reinterpret_cast<qensys::GetClassFactoryFunction>(library.resolve("qensys_get_class_factory"));
    if (getClassFactory == nullptr) {
        fail(library.errorString());
    }
    qensys::ClassFactory& factory = *getClassFactory();
    {
        // System first: creating one resets the operator, the language and the folder.
        const std::unique_ptr<QObject> system = create(factory, qensys::SystemProgId);
        const std::unique_ptr<QObject> options = create(factory, qensys::OptionsProgId);
        system->setProperty("Connect", QVariant::fromValue<QObject*>(connection.get()));
        system->setProperty("Operator", QStringLiteral("0001"));
        system->setProperty("DBName", connection->databaseName());
        system->setProperty("AppPath", QDir::currentPath() + u'/');
        system->setProperty("SoftType", 6);
        system->setProperty("Language", qint16{1});

        // ReadOptions raises to its caller; ShowSystem shows its own errors and never raises.
        QMetaObject::invokeMethod(options.get(), "ReadOptions", Qt::DirectConnection);
        system->setProperty("SysOptions", QVariant::fromValue<QObject*>(options.get()));
        std::printf("Company: %s\n", qPrintable(options->property("CompanyName").toString()));
        QMetaObject::invokeMethod(system.get(), "ShowSystem", Qt::DirectConnection, Q_ARG(qint32, code));
        std::printf("ShowSystem(%d) returned\n", code);
    }
    // Every object the factory made is gone, so the library may be unloaded.
    const auto canUnloadNow =
        reinterpret_cast<qensys::CanUnloadNowFunction>(library.resolve("qensys_can_unload_now"));
    std::printf("Can unload: %s\n", canUnloadNow != nullptr && canUnloadNow() == 1 ? "yes" : "no");
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: minimal-host DATABASE [CODE]\n");
        return 2;
    }
    try {
        return run(arguments.at(1), arguments.size() > 2 ? arguments.at(2).toInt() : qensys::trelSysOptions);
    } catch (const ComError& error) {
        std::fprintf(stderr, "minimal-host: %s (%s)\n", qPrintable(error.description()),
                     qPrintable(error.source()));
        return 1;
    }
}
