#pragma once

#include "platform/ui/FormAccess.h"

#include <QPointer>
#include <QWidget>

namespace qensys {

// A Qt window as a form, at 15 twips per pixel. Qt knows a window's frame only once the window
// system has decorated it, so the outer size ("Width", "Height") is the client size here: a size
// saved from a shown window then comes back exactly on a window not yet shown. "Left" and "Top"
// are the frame's position. The controls are the window's descendants that carry an object name
// (Qt's own inner parts and other windows left out), in creation order.
class WidgetFormAccess : public FormAccess {
public:
    explicit WidgetFormAccess(QWidget* form);

    QVariant property(const QString& name) const override;
    void setProperty(const QString& name, const QVariant& value) override;
    std::vector<std::unique_ptr<FormControl>> controls() const override;
    double screenWidth() const override;
    double screenHeight() const override;
    void keepOnScreen() override;

private:
    QWidget& form() const;
    QSize screenSize() const;

    QPointer<QWidget> m_form;
};

} // namespace qensys
