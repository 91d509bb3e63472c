#include "CliSession.h"
#include "Commands.h"
#include "DatabaseBackup.h"
#include "Output.h"
#include "Terminal.h"
#include "maintenance/BackupSettings.h"
#include "platform/error/ComError.h"
#include "shell/HostContext.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qensys::cli {

namespace {

void backup(CommandContext& context) {
    // Without --to, the file the backup dialog was last confirmed with.
    QString file = context.arguments.value(u"to"_s).trimmed();
    if (!context.arguments.isSet(u"to"_s)) {
        BackupSettings settings = BackupSettings::defaults(QDateTime::currentDateTime());
        settings.load(context.session.settingsFile());
        file = settings.BackupFile.trimmed();
    }
    if (file.isEmpty()) {
        throw ComError(ErrorNumber::Application, u"请选择备份的文件名!"_s, u"backup"_s);
    }
    {
        ProgressBar bar(u"备份"_s, !context.output.json());
        backUpDatabase(context.session.connection(), HostContext::instance().DBName, file,
                       [&bar](qint64 done, qint64 total) { bar.show(done, total); });
    }
    const QFileInfo written(file);
    context.output.set(u"file"_s, file);
    if (written.exists()) {
        context.output.set(u"size"_s, written.size());
    }
    context.output.line(u"备份成功!"_s);
    context.output.line(file + (written.exists() ? u" (%1 字节)"_s.arg(written.size()) : QString()));
}

void restore(CommandContext& context) {
    const QString file = context.arguments.positional().constFirst().trimmed();
    if (file.isEmpty()) {
        throw ComError(ErrorNumber::Application, u"请选择备份文件!"_s, u"restore"_s);
    }
    const QString database = HostContext::instance().DBName;
    if (!context.arguments.isSet(u"yes"_s)) {
        const QString question =
            u"将用备份文件 %1 恢复数据库 [%2]，当前数据将被替换为备份时的数据，且不能撤销。确定要恢复吗?"_s
                .arg(file, database);
        if (!Terminal::inputIsTerminal()) {
            throw ComError(ErrorNumber::Application, question + u" 不在终端上运行时请加 --yes 确认。"_s,
                           u"restore"_s);
        }
        if (!Terminal::confirm(question)) {
            throw ComError(ErrorNumber::Application, u"已取消，数据库没有改变。"_s, u"restore"_s);
        }
    }
    {
        ProgressBar bar(u"恢复"_s, !context.output.json());
        restoreDatabase(context.session.connection(), database, file,
                        [&bar](qint64 done, qint64 total) { bar.show(done, total); });
    }
    context.output.set(u"file"_s, file);
    context.output.line(u"数据库恢复成功!"_s);
}

} // namespace

QList<Command> backupCommands() {
    return {
        {{u"backup"_s,
          {},
          u"立即备份当前数据库；不带 --to 时备份到备份对话框中设置的文件。"_s,
          {{u"to"_s, u"FILE"_s, u"备份文件名"_s}},
          0,
          0},
         backup},
        {{u"restore"_s,
          u"FILE"_s,
          u"用备份文件恢复当前数据库；当前数据将被替换为备份时的数据。"_s,
          {yesOption(u"不再询问，直接恢复"_s)},
          1,
          1},
         restore},
    };
}

} // namespace qensys::cli
