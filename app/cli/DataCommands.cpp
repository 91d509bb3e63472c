/*
 * Implements init and sizes over the HostContext connection, which must already be open. init
 * checks --modules against the module tree from the database. It then either dry-runs, counting
 * rows per module and table, or confirms with per-module losses shown. It takes a verified backup
 * unless --no-backup is given and runs DataInitRun under a progress bar, raising with the table
 * that failed. sizes runs SizeFieldConstruction over its tables under a bar.
 */
#include "CliSession.h"
#include "CommandPrompt.h"
#include "Commands.h"
#include "DatabaseBackup.h"
#include "Output.h"
#include "Terminal.h"
#include "maintenance/datainit/DataInitCount.h"
#include "maintenance/datainit/DataInitPlan.h"
#include "maintenance/datainit/DataInitRun.h"
#include "maintenance/sizes/SizeFieldConstruction.h"
#include "platform/db/Connection.h"
#include "platform/error/ComError.h"
#include "shell/HostContext.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace qensys::cli {

namespace {

// The module tree as the data initialisation dialog shows it, the named modules ticked.
QList<DataInitNode> moduleTree(Connection& connection, const QStringList& modules) {
    QList<DataInitNode> nodes;
    QStringList known;
    // A node with a parent key is a leaf. Only leaves can be ticked or named in --modules, and
    // root nodes stay unticked.
    DataInitPlan::loadTree(connection, [&](const QString& parentKey, const QString& key, const QString&) {
        const bool leaf = !parentKey.isEmpty();
        nodes.append({key, leaf, leaf && modules.contains(key)});
        if (leaf) {
            known.append(key);
        }
    });
    // Unknown names raise before anything is counted or deleted, listing the known leaves.
    for (const QString& module : modules) {
        if (!known.contains(module)) {
            throw ComError(ErrorNumber::Application,
                           u"没有模块 %1;可选的模块: %2"_s.arg(module, known.join(u',')), u"init"_s);
        }
    }
    return nodes;
}

// What a run over nodes would delete, per module, counted without deleting anything. A table
// that cannot be counted raises in the words the run would end with there, undoing everything.
// Counting tells no amount as it goes: on a terminal the bar shows that it runs.
QList<DataInitCount::Module> countRun(const QList<DataInitNode>& nodes, bool showProgress) {
    QList<DataInitCount::Module> modules;
    {
        // The block ends the bar before any failure is raised or any line is printed.
        const ProgressBar counting(u"统计"_s, showProgress);
        modules = DataInitCount(HostContext::instance().requireConnection()).count(nodes);
    }
    for (const DataInitCount::Module& module : modules) {
        if (!module.failedTable.isEmpty()) {
            throw ComError(ErrorNumber::Application, u"表"_s + module.failedTable + u"初始化失败!"_s,
                           u"init"_s);
        }
    }
    return modules;
}

// The rows each module would lose and their total, as the dialog shows them beside its tree.
QStringList losses(const QList<DataInitNode>& nodes) {
    QStringList lines;
    qint64 total = 0;
    // The bar is always requested because losses runs only when the prompt asks, which needs a
    // terminal.
    for (const DataInitCount::Module& module : countRun(nodes, true)) {
        total += module.rows;
        lines << u"%1 将删除 %2 行"_s.arg(module.key).arg(module.rows);
    }
    lines << u"共将删除 %1 行"_s.arg(total);
    return lines;
}

// What a run over the same nodes would delete, per plan row and per module.
void dryRun(CommandContext& context, const QList<DataInitNode>& nodes) {
    QJsonArray plan;
    qint64 total = 0;
    for (const DataInitCount::Module& module : countRun(nodes, !context.output.json())) {
        total += module.rows;
        QJsonArray tables;
        for (const DataInitCount::Table& table : module.tables) {
            tables.append(QJsonObject{{u"table"_s, table.name}, {u"rows"_s, table.rows}});
            // Each table gets a tab-separated line of module, table and rows, followed by a line
            // with the module's total.
            context.output.line(u"%1\t%2\t%3"_s.arg(module.key, table.name).arg(table.rows));
        }
        plan.append(QJsonObject{{u"module"_s, module.key}, {u"rows"_s, module.rows}, {u"tables"_s, tables}});
        context.output.line(u"%1\t共\t%2"_s.arg(module.key).arg(module.rows));
    }
    context.output.set(u"plan"_s, plan);
    context.output.set(u"rows"_s, total);
    context.output.line(u"共 %1 行将被删除;试运行,没有删除任何数据。"_s.arg(total));
}

// The verified backup the dialog takes before its first deletion: its file. Without it nothing
// is deleted.
QString backUpFirst(CommandContext& context) {
    try {
        return DatabaseBackup(context.session, !context.output.json()).beforeDataInit().file;
    } catch (const ComError& error) {
        throw ComError(ErrorNumber::Application, u"数据库备份失败,没有删除任何数据. "_s + error.description(),
                       u"init"_s);
    }
}

void init(CommandContext& context) {
    // SkipEmptyParts drops blanks: "a,,b" gives a and b, and "," gives nothing, which is a usage
    // error.
    const QStringList modules = context.arguments.value(u"modules"_s).split(u',', Qt::SkipEmptyParts);
    if (modules.isEmpty()) {
        throw UsageError(u"qensys init 需要 --modules KEY,... (见 qensys init --help)"_s);
    }
    Connection& connection = HostContext::instance().requireConnection();
    const QList<DataInitNode> nodes = moduleTree(connection, modules);
    context.output.set(u"modules"_s, QJsonArray::fromStringList(modules));
    // A dry run returns before any question, backup or deletion.
    if (context.arguments.isSet(u"dry-run"_s)) {
        dryRun(context, nodes);
        return;
    }
    const CommandPrompt prompt(context, u"init"_s);
    prompt.confirm({u"是否进行数据初始化?"_s}, u"已取消,没有删除任何数据。"_s,
                   prompt.asks() ? losses(nodes) : QStringList());
    // The backup comes after confirmation and before deletion. --no-backup leaves it empty, so no
    // backup line is printed.
    const QString backup = context.arguments.isSet(u"no-backup"_s) ? QString() : backUpFirst(context);
    QString failedTable;
    {
        ProgressBar bar(u"数据初始化"_s, !context.output.json());
        // Example: 3 nodes give 5 steps. The bar starts at 1, the callbacks move it to 2, 3 and 4,
        // min caps any overrun at 5, and the last show fills it.
        const qint64 steps = nodes.size() + 2;
        qint64 done = 1;
        bar.show(done, steps);
        DataInitRun run(connection, HostContext::instance().requireTableTools());
        // run returns the table that failed, or an empty string on success. The bar ends with the
        // block before the error is raised.
        failedTable = run.run(nodes, [&] { bar.show(std::min(++done, steps), steps); });
        bar.show(steps, steps);
    }
    if (!failedTable.isEmpty()) {
        throw ComError(ErrorNumber::Application, u"表"_s + failedTable + u"初始化失败!"_s, u"init"_s);
    }
    context.output.line(u"数据初始化成功!"_s);
    if (!backup.isEmpty()) {
        context.output.set(u"backup"_s, backup);
        context.output.line(u"初始化前的数据已保存在 "_s + backup);
    }
}

void sizes(CommandContext& context) {
    SizeFieldConstruction construction(HostContext::instance().requireConnection());
    context.output.set(u"tables"_s, construction.tableCount());
    // With no tables the command reports and returns without a bar.
    if (construction.tableCount() == 0) {
        context.output.line(u"不存在需要尺码构造的数据表!"_s);
        return;
    }
    {
        ProgressBar bar(u"尺码构造"_s, !context.output.json());
        const qint64 steps = construction.tableCount() + 2;
        qint64 done = 1;
        bar.show(done, steps);
        construction.run([&] { bar.show(std::min(++done, steps), steps); });
    }
    context.output.line(u"尺码构造完成!"_s);
}

} // namespace

QList<Command> dataCommands() {
    return {
        {{u"init"_s,
          {},
          u"数据初始化:在一个事务中删除所选模块的业务数据;先备份数据库并校验备份,备份失败时不删除任何数据。"_s,
          {{u"modules"_s, u"KEY,..."_s, u"要初始化的模块(模块树中的键),用逗号分隔"_s},
           {u"dry-run"_s, {}, u"只列出每个计划行和每个模块将删除的行数,不删除任何数据"_s},
           {u"no-backup"_s, {}, u"删除前不备份数据库"_s},
           yesOption(u"不再询问,直接删除"_s)},
          0,
          0},
         init},
        {{u"sizes"_s, {}, u"尺码构造:按尺码表重建各数据表的尺码字段。"_s, {}, 0, 0}, sizes},
    };
}

} // namespace qensys::cli
