#include "maintenance/backup/BackgroundInspection.h"

#include "maintenance/backup/BackupService.h"
#include "platform/db/Connection.h"
#include "platform/error/ComError.h"

#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

namespace qensys {

BackgroundInspection::BackgroundInspection(Connection& connection, QString database)
    : m_connection(connection), m_database(std::move(database)) {}

BackupContents BackgroundInspection::read(const QString& file) {
    // A connection belongs to the thread that opened it: the worker opens its own.
    const bool embedded = m_connection.backend() == Connection::Backend::Embedded;
    const QString peerName = embedded ? m_connection.databaseFile() : m_connection.databaseName();
    const bool ownConnection =
        m_connection.backend() != Connection::Backend::Recording && !peerName.isEmpty();
    if (!ownConnection) {
        return BackupService(m_connection, m_database).inspect(file);
    }
    BackupContents contents;
    std::exception_ptr failure;
    const Connection& live = m_connection;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            // The live database read as the host reads it, under its locks (a read-only peer
            // takes the file as one from outside that cannot change); nothing is written.
            const std::unique_ptr<Connection> peer = live.openPeer(peerName, Connection::Access::ReadWrite);
            if (!peer) {
                throw ComError(ErrorNumber::CommandRefused, QStringLiteral("无法打开数据库的第二个连接"),
                               QStringLiteral("BackgroundInspection"));
            }
            contents = BackupService(*peer, m_database).inspect(file);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop waiting;
    QObject::connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return contents;
}

} // namespace qensys
