#pragma once

#include <QList>
#include <QString>

namespace qensys {

// Where a scheduled run puts a second copy of its backup: a folder (a mounted share, a removable
// disk) or "sftp://user@host[:port]/path", reached through the system's OpenSSH client. The
// text is taken as written: no part of it is percent-decoded, so a "%" in a path is a "%".
struct CopyDestination {
    enum class Kind { Folder, Sftp };

    QString text; // as configured; names the destination in the log and the status
    Kind kind = Kind::Folder;
    QString folder; // Folder: the folder; Sftp: the path on the server
    QString user;
    QString host;
    int port = 0; // 0: the client's default

    // One destination; raises, in the system's words and naming it, when it cannot be one.
    static CopyDestination parse(const QString& text);
    // The destinations of a setting, separated by ";" (blanks around each and empty ones
    // ignored); raises at the first that cannot be one.
    static QList<CopyDestination> parseList(const QString& setting);

    // Setting.ini, section "ScheduledBackup", key "CopyTo".
    static QString setting(const QString& iniPath);
    static bool storeSetting(const QString& setting, const QString& iniPath);
};

} // namespace qensys
