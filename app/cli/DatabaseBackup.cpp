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

// One bar per step of a service, each ended before the next begins.
template <typename Service> class StepBars {
public:
    explicit StepBars(bool enabled) : m_enabled(enabled) {}

    typename Service::Progress callback() {
        return [this](typename Service::Step step, qint64 done, qint64 total) {
            if (!m_bar || step != m_step) {
                m_bar.reset();
                m_bar = std::make_unique<ProgressBar>(Service::stepCaption(step), m_enabled);
                m_step = step;
            }
            m_bar->show(done, total);
        };
    }

private:
    bool m_enabled;
    typename Service::Step m_step{};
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
        StepBars<BackupService> bars(m_showProgress);
        service.setProgress(bars.callback());
        record = service.backUpVerified(file, kind);
    }
    record.store(m_session.settingsFile(), database);
    if (!record.verified) {
        throw ComError(ErrorNumber::Application, u"备份文件未通过校验: "_s + record.reason, u"VerifyBackup"_s,
                       record.failure);
    }
    return record;
}

BackupRecord DatabaseBackup::beforeDataInit() {
    DataInitBackup backup(m_session.connection(), HostContext::instance().DBName, m_session.settingsFile());
    StepBars<BackupService> bars(m_showProgress);
    return backup.take(bars.callback());
}

BackupContents DatabaseBackup::inspect(const QString& file, BackupService::Purpose purpose) {
    BackupService service(m_session.connection(), HostContext::instance().DBName);
    // Reading a large file takes long and tells no amount: the bar shows that it runs.
    const ProgressBar reading(u"读取备份文件"_s, m_showProgress);
    return service.inspect(file, purpose);
}

BackupDrill::Outcome DatabaseBackup::drill(const QString& file, const QString& original) {
    BackupDrill drill(m_session.connection(), HostContext::instance().DBName);
    StepBars<BackupDrill> bars(m_showProgress);
    drill.setProgress(bars.callback());
    return drill.run(file, original);
}

BackupRecord DatabaseBackup::restore(const BackupContents& contents) {
    BackupService service(m_session.connection(), HostContext::instance().DBName);
    StepBars<BackupService> bars(m_showProgress);
    service.setProgress(bars.callback());
    return service.restore(contents);
}

} // namespace qensys::cli
