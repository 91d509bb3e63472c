#pragma once

#include "options/SettingsBindings.h"
#include "options/SettingsForm.h"
#include "options/SettingsKind.h"
#include "options/SettingsLeaveRules.h"

#include <QDialog>
#include <vector>

namespace qensys {

// The one form behind both settings dialogs: the filling from the options object, the number
// sample, the reactions and the confirm. The kind decides the caption, the pages a product
// variant shows, which frames are visible, and whether the production and material options are
// edited and checked.
class SettingsDialog : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool IsOK READ IsOK)

public:
    // True only after a successful save, set just before the dialog closes.
    bool IsOK() const { return m_isOK; }

protected:
    SettingsDialog(SettingsKind kind, const QString& name, const QString& caption, QWidget* parent);

private:
    void connectReactions();

    void formLoad();
    void fillPage(int page, const QString& procedure);
    void ShowUniversalPage() { fillPage(0, QStringLiteral("ShowUniversalPage")); }
    void ShowMaterialPage() { fillPage(1, QStringLiteral("ShowMaterialPage")); }
    void ShowProdPage() { fillPage(2, QStringLiteral("ShowProdPage")); }
    void ShowBoundFormat();

    void CmdOK_Click();
    bool checksPass();
    void CmdSel_Proteriy_Click();
    void CmdFormula_Click();
    void focusBox(QWidget* box);

    SettingsKind m_kind;
    bool m_isOK = false;
    SettingsForm m_form;
    std::vector<SettingsBinding> m_bindings;
    SettingsLeaveRules m_leaveRules{*this, m_form};
};

} // namespace qensys
