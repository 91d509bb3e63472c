/*
 * Adds nothing to SettingsDialog but the material settings kind, object name and title.
 */
#include "options/FrmMOptions.h"

namespace qensys {

FrmMOptions::FrmMOptions(QWidget* parent)
    : SettingsDialog(SettingsKind::Material, QStringLiteral("FrmMOptions"), QStringLiteral("生产物料选项"),
                     parent) {}

} // namespace qensys
