#pragma once

#include "platform/ui/FormAccess.h"

#include <memory>

class QWidget;

namespace qensys {

// Moves and stretches a resizable form's controls when the form's size changes, by the rule
// words in each control's tag, and keeps the form from becoming smaller than it was when it was
// attached. Call Resize from the form's resize event. Never raises: a step that fails is skipped.
class ClsResize {
public:
    // Attaches the form: its inner size becomes the last size, its outer size the minimum, and
    // the form is centred on the screen.
    void oForm(std::shared_ptr<FormAccess> form);
    void oForm(QWidget* form);

    // The next Resize measures the change from this inner size.
    void SetOldSize(qint32 lngHeight, qint32 lngWidth);

    void Resize();

private:
    void applyRules(FormControl& control) const;

    std::shared_ptr<FormAccess> m_form;
    qint32 m_minHeight = 0;
    qint32 m_minWidth = 0;
    qint32 m_lastHeight = 0;
    qint32 m_lastWidth = 0;
    qint32 m_heightChange = 0;
    qint32 m_widthChange = 0;
    bool m_resizing = false;
};

} // namespace qensys
