#pragma once

#include "platform/services/ServiceComponent.h"

namespace qensys {

// The host's code picker. Kind 130 lists the work-ticket attributes and returns the picked
// attribute number as decimal text, "" when the user picked nothing.
class SelectDialog : public ServiceComponent {
public:
    static constexpr qint32 WorkTicketAttributes = 130;

    virtual QString ShowPicker(qint32 kind, const QString& text1, const QString& text2, const QString& text3,
                               const QString& text4, const QString& text5);
};

} // namespace qensys
