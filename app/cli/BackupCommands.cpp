/*
 * Implements the backup and restore commands on top of DatabaseBackup. backup takes its file from
 * --to or, without it, from the backup settings in the session's settings file. It refuses a
 * target that prepare says needs consent unless --force is given, then runs a verified backup and
 * reports file, size and verification. restore inspects the named file, warns about unexpected
 * content, refuses a file that cannot be restored, asks its questions through CommandPrompt, and
 * reports the safety copy the restore took first.
 */
#include "CliSession.h"
#include "CommandPrompt.h"
#include "Commands.h"
#include "DatabaseBackup.h"
#include "Output.h"
#include "Terminal.h"
#include "maintenance/backup/BackupSettings.h"
#include "platform/error/ComError.h"
#include "shell/HostContext.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace qensys::cli {

namespace {

void backup(CommandContext& context) {
    // Without --to, the file the backup dialog was last confirmed with.
    QString file = context.arguments.value(u"to"_s).trimmed();
    // The test is isSet rather than emptiness: a blank --to value does not fall back to the
    // settings, and it ends in the empty-file error below.
    if (!context.arguments.isSet(u"to"_s)) {
        BackupSettings settings = BackupSettings::defaults(QDateTime::currentDateTime());
        settings.load(context.session.settingsFile());
        file = settings.BackupFile.trimmed();
    }
    if (file.isEmpty()) {
        throw ComError(ErrorNumber::Application, u"请选择备份的文件名!"_s, u"backup"_s);
    }
    // Bars are shown only for text output, so that JSON output carries no progress lines.
    DatabaseBackup backups(context.session, !context.output.json());
    // prepare runs before anything is written. The refusal text of the target starts the error,
    // and the hint to add --force follows it.
    if (const BackupTarget target = backups.prepare(file);
        target.needsConsent() && !context.arguments.isSet(u"force"_s)) {
        throw ComError(ErrorNumber::Application, target.refusal() + u"确要覆盖请加 --force"_s, u"backup"_s);
    }
    const BackupRecord record = backups.backUp(file, BackupRecord::Kind::Immediate);
    context.output.set(u"file"_s, record.file);
    context.output.set(u"size"_s, record.size);
    context.output.set(u"verified"_s, record.verified);
    context.output.line(u"备份成功!"_s);
    context.output.line(record.line());
}

// The dialog's questions on the terminal; --yes answers them all.
void confirmRestore(CommandContext& context, const BackupContents& contents) {
    // DBName is filled in when the session opens. inspect has already gone through the session's
    // connection by the time this runs.
    const QString database = HostContext::instance().DBName;
    QStringList questions{
        u"将用备份文件 %1 恢复数据库 [%2],当前数据将被替换为备份时的数据。"
        u"恢复前会先把当前数据库备份一份(安全备份)。确定要恢复吗?"_s.arg(contents.file, database)};
    // A second question is added only when the file holds another database's backup, and each
    // question needs its own yes.
    if (!contents.otherDatabase.isEmpty()) {
        questions.append(u"这个备份来自%1,不是当前数据库 [%2] 的备份。仍要用它替换当前数据库吗?"_s.arg(
            contents.otherDatabase, database));
    }
    CommandPrompt(context, u"restore"_s)
        .confirm(questions, u"已取消,数据库未作任何改变。"_s, contents.lines());
}

// A refusal happens before confirmRestore, so a file that cannot be restored never gets as far as
// a question.
void restore(CommandContext& context) {
    const QString file = context.arguments.positional().constFirst().trimmed();
    if (file.isEmpty()) {
        throw ComError(ErrorNumber::Application, u"请选择备份文件!"_s, u"restore"_s);
    }
    DatabaseBackup backups(context.session, !context.output.json());
    // Under --yes nobody reads what the file holds: only what decides whether it may be restored.
    const BackupContents contents =
        backups.inspect(file, context.arguments.isSet(u"yes"_s) ? BackupService::Purpose::Restore
                                                                : BackupService::Purpose::Show);
    context.output.set(u"unexpected"_s, QJsonArray::fromStringList(contents.unexpected));
    // The questions come after what the file holds; where none is asked, its warning still goes out.
    if (!contents.unexpected.isEmpty() &&
        (!contents.restorable() || !CommandPrompt(context, u"restore"_s).asks())) {
        Terminal::note(contents.unexpectedLine());
    }
    if (!contents.restorable()) {
        throw ComError(ErrorNumber::Application,
                       u"此文件不能用于恢复数据库:%1,数据库未作任何改变。"_s.arg(contents.reason),
                       u"restore"_s);
    }
    confirmRestore(context, contents);
    const BackupRecord safetyCopy = backups.restore(contents);
    // An empty note means the safety copy is fine, and its emptiness becomes the safetyCopyDamaged
    // flag.
    const QString damaged = BackupService::damagedNote(safetyCopy);
    context.output.set(u"file"_s, file);
    context.output.set(u"safetyCopy"_s, safetyCopy.file);
    context.output.set(u"safetyCopyDamaged"_s, !damaged.isEmpty());
    context.output.line(u"数据库恢复成功!"_s);
    context.output.line(u"恢复前的数据已保存在 "_s + safetyCopy.file);
    if (!damaged.isEmpty()) {
        context.output.line(damaged);
    }
}

} // namespace

// The two trailing numbers are the minimum and maximum positional counts: backup takes none and
// restore takes exactly one.
QList<Command> backupCommands() {
    return {
        {{u"backup"_s,
          {},
          u"立即备份当前数据库;不带 --to 时备份到备份对话框中设置的文件。"_s,
          {{u"to"_s, u"FILE"_s, u"备份文件名"_s},
           {u"force"_s, {}, u"文件中是另一个数据库的备份或是一个数据库时也覆盖它"_s}},
          0,
          0},
         backup},
        {{u"restore"_s,
          u"FILE"_s,
          u"用备份文件恢复当前数据库;当前数据将被替换为备份时的数据。"_s,
          {yesOption(u"不再询问,直接恢复"_s)},
          1,
          1},
         restore},
    };
}

} // namespace qensys::cli
