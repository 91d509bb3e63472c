#pragma once

#include "options/SettingsDialog.h"

namespace qensys {

// The production and material options: material checks, document control, printing by material,
// decimal places and the work-ticket number format. The other system settings ride along in
// hidden controls and are saved as loaded.
class FrmMOptions : public SettingsDialog {
    Q_OBJECT
public:
    explicit FrmMOptions(QWidget* parent = nullptr);
};

} // namespace qensys
