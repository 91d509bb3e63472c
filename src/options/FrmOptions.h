#pragma once

#include "options/SettingsDialog.h"

namespace qensys {

// The system settings: company, zone code, decimal places, purchase alarm, stock rules, the
// work-ticket number format, registration controls, cutting, attendance import and payroll.
class FrmOptions : public SettingsDialog {
    Q_OBJECT
public:
    explicit FrmOptions(QWidget* parent = nullptr);
};

} // namespace qensys
