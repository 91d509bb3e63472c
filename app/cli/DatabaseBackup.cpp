/*
 * Puts BackupService and DataInitBackup on the terminal. Each operation builds its service on the
 * session's connection and the HostContext database name. StepBars turns the service's step
 * callback into one ProgressBar per step. backUp stores the record in the settings file before
 * checking verification, so a failed backup is remembered as well.
 */
#include "DatabaseBackup.h"

#include "CliSession.h"
#include "Terminal.h"
#include "maintenance/backup/BackupService.h"
#include "maintenance/datainit/DataInitBackup.h"
#include "platform/error/ComError.h"
#include "shell/HostContext.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace qensys::cli {

namespace {

// One bar per step of the service, each ended before the next begins.
class StepBars {
public:
    explicit StepBars(bool enabled) : m_enabled(enabled) {}

    BackupService::Progress callback() {
        return [this](BackupService::Step step, qint64 done, qint64 total) {
            // A new step ends the current bar through reset before the next bar is made, so two
            // bars never exist together.
            if (!m_bar || step != m_step) {
                m_bar.reset();
                m_bar = std::make_unique<ProgressBar>(BackupService::stepCaption(step), m_enabled);
                m_step = step;
            }
            m_bar->show(done, total);
        };
    }

private:
    bool m_enabled;
    // This value is never compared before a bar exists, since the first callback always creates
    // one.
    BackupService::Step m_step = BackupService::Step::Backup;
    std::unique_ptr<ProgressBar> m_bar;
};

} // namespace

DatabaseBackup::DatabaseBackup(CliSession& session, bool showProgress)
    : m_session(session), m_showProgress(showProgress) {}

BackupTarget DatabaseBackup::prepare(const QString& file) {
    const QString database = HostContext::instance().DBName;
    return BackupService(m_session.connection(), database)
        .prepare(file, BackupRecord::loadFile(m_session.settingsFile(), database));
}

BackupRecord DatabaseBackup::backUp(const QString& file, BackupRecord::Kind kind) {
    const QString database = HostContext::instance().DBName;
    BackupRecord record;
    {
        BackupService service(m_session.connection(), database);
        // Both objects live in the block, so the last bar ends before the record is stored or an
        // error is raised.
        StepBars bars(m_showProgress);
        service.setProgress(bars.callback());
        record = service.backUpVerified(file, kind);
    }
    // The record is stored before the verification check, so an unverified backup is still
    // recorded.
    record.store(m_session.settingsFile(), database);
    if (!record.verified) {
        throw ComError(ErrorNumber::Application, u"备份文件未通过校验: "_s + record.reason, u"VerifyBackup"_s,
                       record.failure);
    }
    return record;
}

BackupRecord DatabaseBackup::beforeDataInit() {
    DataInitBackup backup(m_session.connection(), HostContext::instance().DBName, m_session.settingsFile());
    StepBars bars(m_showProgress);
    return backup.take(bars.callback());
}

BackupContents DatabaseBackup::inspect(const QString& file, BackupService::Purpose purpose) {
    BackupService service(m_session.connection(), HostContext::instance().DBName);
    // Reading a large file takes long and tells no amount: the bar shows that it runs.
    const ProgressBar reading(u"读取备份文件"_s, m_showProgress);
    return service.inspect(file, purpose);
}

BackupRecord DatabaseBackup::restore(const BackupContents& contents) {
    BackupService service(m_session.connection(), HostContext::instance().DBName);
    StepBars bars(m_showProgress);
    service.setProgress(bars.callback());
    // The bars outlive the restore call because they are destroyed only when this method ends.
    return service.restore(contents);
}

} // namespace qensys::cli
