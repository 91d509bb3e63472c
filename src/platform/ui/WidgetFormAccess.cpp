/*
 * Exposes a Qt top-level window as a form with named properties in twips and a list of named
 * controls. property and setProperty dispatch on the name: reads turn pixels into twips at 15 per
 * pixel, writes go through formPixels, and unknown names raise NotSupported. controls walks the
 * widget tree and wraps each named descendant in a WidgetFormControl. The screen size comes from
 * the window's screen, and keepOnScreen defers to ScreenFit.
 */
#include "platform/ui/WidgetFormAccess.h"

#include "platform/error/ComError.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/WidgetFormControl.h"

#include <QGuiApplication>
#include <QScreen>

namespace qensys {

namespace {

// Unnamed objects are left out, as are the names Qt gives its own inner children, which start with
// qt_ or _q_.
bool isControl(const QObject& object) {
    const QString name = object.objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
           !name.startsWith(QLatin1String("_q_"));
}

void collectControls(const QObject& parent, std::vector<std::unique_ptr<FormControl>>& controls) {
    for (QObject* child : parent.children()) {
        const auto* widget = qobject_cast<QWidget*>(child);
        // Child windows, such as dialogs parented to the form, are skipped together with their
        // whole subtree, because continue also skips the recursion.
        if (widget != nullptr && widget->isWindow()) {
            continue;
        }
        if (isControl(*child)) {
            controls.push_back(std::make_unique<WidgetFormControl>(child));
        }
        // Recursing after the push lists a parent before its children, in depth-first order.
        collectControls(*child, controls);
    }
}

} // namespace

WidgetFormAccess::WidgetFormAccess(QWidget* form) : m_form(form) {}

QWidget& WidgetFormAccess::form() const {
    // The QPointer turns null once the window is deleted, so a form that outlives its window
    // raises ObjectNotSet.
    if (m_form.isNull()) {
        raiseFormError(ErrorNumber::ObjectNotSet, QStringLiteral("form"));
    }
    return *m_form;
}

QVariant WidgetFormAccess::property(const QString& name) const {
    const QWidget& window = form();
    if (name == QLatin1String("Caption")) {
        return window.windowTitle();
    }
    if (name == QLatin1String("Left")) {
        // For example, a window at x 100 reads as Left 1500.
        return window.pos().x() * TwipsPerPixel;
    }
    if (name == QLatin1String("Top")) {
        return window.pos().y() * TwipsPerPixel;
    }
    if (name == QLatin1String("Width") || name == QLatin1String("ScaleWidth")) {
        return window.width() * TwipsPerPixel;
    }
    if (name == QLatin1String("Height") || name == QLatin1String("ScaleHeight")) {
        return window.height() * TwipsPerPixel;
    }
    if (name == QLatin1String("WindowState")) {
        if (window.isMinimized()) {
            return FormWindowState::Minimized;
        }
        return window.isMaximized() ? FormWindowState::Maximized : FormWindowState::Normal;
    }
    raiseFormError(FormError::NotSupported, name);
}

void WidgetFormAccess::setProperty(const QString& name, const QVariant& value) {
    QWidget& window = form();
    if (name == QLatin1String("Caption")) {
        window.setWindowTitle(value.toString());
    } else if (name == QLatin1String("Left")) {
        // Only the named coordinate changes; the other keeps the window's current value.
        window.move(formPixels(value), window.pos().y());
    } else if (name == QLatin1String("Top")) {
        window.move(window.pos().x(), formPixels(value));
    } else if (name == QLatin1String("Width") || name == QLatin1String("Height")) {
        const int pixels = formPixels(value);
        // Negative sizes are refused; zero is accepted.
        if (pixels < 0) {
            raiseFormError(FormError::InvalidValue, name);
        }
        if (name == QLatin1String("Width")) {
            window.resize(pixels, window.height());
        } else {
            window.resize(window.width(), pixels);
        }
    } else if (name == QLatin1String("WindowState")) {
        const double state = formNumber(value);
        // Only the minimized and maximized bits are replaced, and other state flags such as
        // full-screen are carried over.
        const Qt::WindowStates others = window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        if (state == FormWindowState::Normal) {
            window.setWindowState(others);
        } else if (state == FormWindowState::Minimized) {
            window.setWindowState(others | Qt::WindowMinimized);
        } else if (state == FormWindowState::Maximized) {
            window.setWindowState(others | Qt::WindowMaximized);
        } else {
            raiseFormError(FormError::InvalidValue, name);
        }
    } else if (name == QLatin1String("ScaleWidth") || name == QLatin1String("ScaleHeight")) {
        // ScaleWidth and ScaleHeight can be read, as the client size, but not set.
        raiseFormError(FormError::ReadOnly, name);
    } else {
        raiseFormError(FormError::NotSupported, name);
    }
}

std::vector<std::unique_ptr<FormControl>> WidgetFormAccess::controls() const {
    std::vector<std::unique_ptr<FormControl>> result;
    collectControls(form(), result);
    return result;
}

QSize WidgetFormAccess::screenSize() const {
    QScreen* screen = form().screen();
    if (screen == nullptr) {
        // A window not yet on a screen falls back to the primary screen; with no screen at all,
        // ObjectNotSet is raised.
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        raiseFormError(ErrorNumber::ObjectNotSet, QStringLiteral("Screen"));
    }
    // The whole screen's geometry, not the available area that ScreenFit uses.
    return screen->geometry().size();
}

double WidgetFormAccess::screenWidth() const {
    return screenSize().width() * TwipsPerPixel;
}

double WidgetFormAccess::screenHeight() const {
    return screenSize().height() * TwipsPerPixel;
}

void WidgetFormAccess::keepOnScreen() {
    ScreenFit::keepOnScreen(form());
}

} // namespace qensys
