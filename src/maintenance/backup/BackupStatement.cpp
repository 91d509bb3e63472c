/*
 * Builds SQL Server backup and restore statements as text, passing every file name and label
 * through unicodeLiteral and every database name through bracketName.
 */
#include "maintenance/backup/BackupStatement.h"

#include "platform/services/SqlIdentifier.h"

using namespace Qt::StringLiterals;

namespace qensys::BackupStatement {

QString unicodeLiteral(const QString& text) {
    QString escaped = text;
    // Doubling each quote keeps the text inside its literal: O'Neil.bak becomes N'O''Neil.bak'.
    return u"N'"_s + escaped.replace(u'\'', u"''"_s) + u'\'';
}

QString build(const QString& database, const QString& file, bool direct) {
    const QString name = u"Backup by ZelkorSoft"_s;
    QString statement = u"BACKUP DATABASE "_s + u' ' + bracketName(database) + u" TO DISK="_s +
                        unicodeLiteral(file) + u" WITH "_s + u" DESCRIPTION="_s + unicodeLiteral(name) +
                        u",INIT,NOUNLOAD"_s + u",NAME = "_s + unicodeLiteral(name) +
                        u",SKIP,STATS=10,NOFORMAT"_s;
    if (direct) {
        return statement;
    }
    // Doubles every quote of the finished statement once more, so N'a.bak' becomes N''a.bak'' for
    // embedding in another quoted command.
    return statement.replace(u'\'', u"''"_s);
}

QString restore(const QString& database, const QString& file) {
    return u"RESTORE DATABASE "_s + bracketName(database) + u" FROM DISK = "_s + unicodeLiteral(file) +
           u" WITH REPLACE"_s;
}

QString restoreKeepingCopy(const QString& database, const QString& file, const QString& safetyCopy,
                           bool checkFile) {
    // Appends the safety copy and, when checkFile is set, CHECKSUM after the plain restore's WITH
    // REPLACE.
    return restore(database, file) + u", SAFETY_COPY = "_s + unicodeLiteral(safetyCopy) +
           (checkFile ? u", CHECKSUM"_s : QString());
}

QString verifyOnly(const QString& file) {
    return u"RESTORE VERIFYONLY FROM DISK = "_s + unicodeLiteral(file);
}

QString headerOnly(const QString& file) {
    return u"RESTORE HEADERONLY FROM DISK = "_s + unicodeLiteral(file);
}

// INIT overwrites any backup sets already in the file.
QString copyOnly(const QString& database, const QString& file) {
    return u"BACKUP DATABASE "_s + bracketName(database) + u" TO DISK = "_s + unicodeLiteral(file) +
           u" WITH COPY_ONLY, INIT"_s;
}

} // namespace qensys::BackupStatement
