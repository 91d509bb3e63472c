#include "maintenance/schedule/BackupRotation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {
const QString StampFormat = u"yyyyMMdd-HHmmss"_s;
}

BackupRotation::BackupRotation(QString configuredFile) {
    // A file on a Windows server keeps its backslashes: split at either separator.
    const qsizetype slash = std::max(configuredFile.lastIndexOf(u'/'), configuredFile.lastIndexOf(u'\\'));
    m_folder = configuredFile.left(slash + 1);
    const QString name = configuredFile.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    m_base = dot > 0 ? name.left(dot) : name;
    m_extension = dot > 0 ? name.mid(dot) : QString();
}

QString BackupRotation::fileFor(const QDateTime& run) const {
    return m_folder + m_base + u'_' + run.toString(StampFormat) + m_extension;
}

QStringList BackupRotation::files() const {
    const QDir folder(m_folder.isEmpty() ? u"."_s : m_folder);
    const QRegularExpression stamped(u"^"_s + QRegularExpression::escape(m_base) + u"_\\d{8}-\\d{6}"_s +
                                     QRegularExpression::escape(m_extension) + u"$"_s);
    QStringList result;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (stamped.match(name).hasMatch()) {
            result.append(m_folder + name);
        }
    }
    return result; // the stamp sorts by time
}

QStringList BackupRotation::keepNewest(int keep) const {
    QStringList all = files();
    QStringList deleted;
    while (all.size() > std::max(keep, 0)) {
        const QString oldest = all.takeFirst();
        if (QFile::remove(oldest)) {
            deleted.append(oldest);
        }
    }
    return deleted;
}

} // namespace qensys
