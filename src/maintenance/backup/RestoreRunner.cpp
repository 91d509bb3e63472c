#include "maintenance/backup/RestoreRunner.h"

#include "maintenance/CommandTimeoutScope.h"
#include "maintenance/backup/BackupStatement.h"
#include "platform/db/Connection.h"
#include "platform/error/ComError.h"
#include "platform/services/SqlIdentifier.h"

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace qensys::RestoreRunner {

namespace {

const QString Source = u"RestoreRunner"_s;
// A restore of a large database takes long; the caller's time-out comes back afterwards.
constexpr int RestoreTimeout = 3000;

} // namespace

std::optional<QString> run(Connection& connection, const QString& database, const QString& file,
                           const QString& safetyCopy, FileCheck check) {
    const CommandTimeoutScope timeout(connection, RestoreTimeout);
    if (connection.backend() == Connection::Backend::Embedded) {
        Recordset result = connection.execute(BackupStatement::restoreKeepingCopy(
            database, file, safetyCopy, check == FileCheck::BesideRestore));
        return result.eof() ? QString() : result.text(u"SafetyCopyDamage"_s);
    }
    const QString restore = BackupStatement::restore(database, file);
    const std::unique_ptr<Connection> master =
        connection.openPeer(u"master"_s, Connection::Access::ReadWrite);
    if (!master) {
        throw ComError(ErrorNumber::CommandRefused, u"无法打开到 master 数据库的连接"_s, Source);
    }
    master->setCommandTimeout(RestoreTimeout);
    const QString name = bracketName(database);
    std::exception_ptr failure;
    // Each step back runs even when an earlier one failed; the first failure is the one reported.
    const auto step = [&](const QString& sql) {
        try {
            master->execute(sql);
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    };
    // The database is taken from every other session first, then copied, then restored: nothing
    // another program commits can fall between the safety copy and the restore.
    step(u"ALTER DATABASE "_s + name + u" SET SINGLE_USER WITH ROLLBACK IMMEDIATE"_s);
    if (!failure) {
        connection.reportProgress(0, 0, Connection::ProgressPart::SafetyCopy);
        try {
            master->execute(BackupStatement::copyOnly(database, safetyCopy));
        } catch (const ComError& error) {
            failure = std::make_exception_ptr(ComError(
                error.number(), u"恢复前的安全备份失败,数据库未恢复: "_s + error.description(), Source));
        }
    }
    if (!failure) {
        step(restore);
    }
    step(u"ALTER DATABASE "_s + name + u" SET MULTI_USER"_s);
    try {
        connection.reconnect();
    } catch (...) {
        if (!failure) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::nullopt;
}

} // namespace qensys::RestoreRunner
