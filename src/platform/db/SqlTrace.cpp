#include "platform/db/SqlTrace.h"

#include <QDateTime>
#include <QFile>

namespace qensys {

void SqlTrace::write(const QString& backend, const QString& statement) {
    // Read each time: the variable may be set while the process runs.
    const QString path = qEnvironmentVariable("QENSYS_SQL_TRACE");
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        return; // tracing must never break the statement it describes
    }
    QString oneLine = statement;
    oneLine.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    const QString line = QStringLiteral("%1 [%2] %3\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), backend, oneLine);
    file.write(line.toUtf8());
}

} // namespace qensys
