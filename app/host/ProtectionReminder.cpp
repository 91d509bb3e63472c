#include "ProtectionReminder.h"

#include <QCryptographicHash>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace qensys::host {

namespace {
constexpr int Critical = 2; // the code of 严重
}

// A database's path or connection may hold anything a settings key cannot: its hash stands in.
ProtectionReminder::ProtectionReminder(QString settingsFile, const QString& database)
    : m_settingsFile(std::move(settingsFile)),
      m_key(u"ProtectionReminder/"_s +
            QString::fromLatin1(
                QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Sha1).toHex().left(12))) {}

bool ProtectionReminder::due(const QVariantMap& state, const QDate& today) const {
    if (state.value(u"code"_s).toInt() != Critical) {
        return false;
    }
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    if (settings.value(m_key).toString() == today.toString(Qt::ISODate)) {
        return false;
    }
    settings.setValue(m_key, today.toString(Qt::ISODate));
    return true;
}

} // namespace qensys::host
