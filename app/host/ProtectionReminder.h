#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace qensys::host {

// While a database's protection is 严重, the user is told so in a message box once a day: the
// day it was last shown, per database, is kept in the host's own settings file, so that starting
// the host again that day does not repeat it.
class ProtectionReminder {
public:
    ProtectionReminder(QString settingsFile, const QString& database);

    // Whether state (System.ProtectionState) is to be shown today; remembers today when it is.
    bool due(const QVariantMap& state, const QDate& today) const;

private:
    QString m_settingsFile;
    QString m_key;
};

} // namespace qensys::host
