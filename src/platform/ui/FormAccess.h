#pragma once

#include "platform/ui/FormControl.h"
#include "platform/ui/Twips.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace qensys {

// Window states as the form utilities store them.
namespace FormWindowState {
constexpr qint32 Normal = 0;
constexpr qint32 Minimized = 1;
constexpr qint32 Maximized = 2;
} // namespace FormWindowState

// A form as the form utilities see it, in twips. Form properties by name: "Caption", "Left",
// "Top", "Width" and "Height" (outer), "ScaleWidth" and "ScaleHeight" (inner, read only) and
// "WindowState". Every access may raise a ComError (no form, a form that is gone, a property it
// does not have); the utilities skip such a step and go on.
class FormAccess {
public:
    virtual ~FormAccess() = default;

    virtual QVariant property(const QString& name) const = 0;
    virtual void setProperty(const QString& name, const QVariant& value) = 0;
    // The form's controls in the form's own order.
    virtual std::vector<std::unique_ptr<FormControl>> controls() const = 0;
    virtual double screenWidth() const = 0;
    virtual double screenHeight() const = 0;
    // Moves the form, and shrinks it where it is larger, so that it lies wholly within the
    // available area of the screen it lands on.
    virtual void keepOnScreen() = 0;
};

// Errors of a form access.
namespace FormError {
constexpr qint32 TypeMismatch = 13;
constexpr qint32 InvalidValue = 380;
constexpr qint32 ReadOnly = 383;
constexpr qint32 NotSupported = 438;
} // namespace FormError

// Raises a ComError of a form access with the given number; the description names the property.
[[noreturn]] void raiseFormError(qint32 number, const QString& property);

// The number a property holds; raises a type-mismatch ComError when it holds none.
double formNumber(const QVariant& value);

// The whole screen pixels of a position or size in twips; raises as formNumber does, and an
// overflow ComError when the pixels do not fit the toolkit's coordinates.
int formPixels(const QVariant& twips);

// Runs one step of a procedure that must not fail: whatever the step raises is dropped.
template <typename Step> void skipOnFailure(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
    }
}

} // namespace qensys
