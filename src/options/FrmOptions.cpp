/*
 * Adds nothing to SettingsDialog but the system settings kind, object name and title.
 */
#include "options/FrmOptions.h"

namespace qensys {

FrmOptions::FrmOptions(QWidget* parent)
    : SettingsDialog(SettingsKind::System, QStringLiteral("FrmOptions"), QStringLiteral("系统设置"), parent) {
}

} // namespace qensys
