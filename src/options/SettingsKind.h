#pragma once

#include <QtGlobal>
#include <array>

namespace qensys {

// The two settings dialogs built on the one shared form: the system settings and the
// production and material options.
enum class SettingsKind { System, Material };

// Which of the pages "通用", "物料管理", "生产管理" the product variant shows.
std::array<bool, 3> visibleSettingsPages(SettingsKind kind, qint32 softType);

} // namespace qensys
