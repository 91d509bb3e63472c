/*
 * Keeps a form's controls in step with its size. oForm takes the form's inner size as the baseline
 * and its outer size as the floor, and centres the form. Each Resize pushes the outer size back up
 * to the floor, measures how far the inner size moved from the baseline, hands that change to
 * applyRules for every control, then makes the new inner size the baseline. Each property step
 * runs in its own skipOnFailure, so one failure leaves the rest to run.
 */
#include "tools/ClsResize.h"

#include "platform/error/ComError.h"
#include "platform/ui/WidgetFormAccess.h"

#include <QScopedValueRollback>
#include <cmath>
#include <limits>

namespace qensys {

namespace {

// Nearest 32-bit integer, a half going to the even neighbour.
qint32 toLong(double value) {
    const double rounded = std::nearbyint(value);
    // The test is written negated so that NaN, which fails both comparisons, is refused along with
    // values beyond the qint32 range; the caller's skipOnFailure catches the overflow.
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max())) {
        throw overflowError(QStringLiteral("QenSystemForTrel63"));
    }
    return static_cast<qint32>(rounded);
}

void grow(FormControl& control, const QString& name, double amount) {
    skipOnFailure([&] { control.setProperty(name, formNumber(control.property(name)) + amount); });
}

} // namespace

void ClsResize::oForm(std::shared_ptr<FormAccess> form) {
    m_form = std::move(form);
    // A null form detaches the object, and Resize then does nothing.
    if (m_form == nullptr) {
        return;
    }
    FormAccess& target = *m_form;
    skipOnFailure([&] { m_lastHeight = toLong(formNumber(target.property(QStringLiteral("ScaleHeight")))); });
    skipOnFailure([&] { m_lastWidth = toLong(formNumber(target.property(QStringLiteral("ScaleWidth")))); });
    skipOnFailure([&] { m_minHeight = toLong(formNumber(target.property(QStringLiteral("Height")))); });
    skipOnFailure([&] { m_minWidth = toLong(formNumber(target.property(QStringLiteral("Width")))); });
    // The form is centred on its inner size: a 1920-wide screen and a ScaleWidth of 800 give Left
    // 560.
    skipOnFailure([&] {
        target.setProperty(
            QStringLiteral("Left"),
            (target.screenWidth() - formNumber(target.property(QStringLiteral("ScaleWidth")))) / 2);
    });
    skipOnFailure([&] {
        target.setProperty(
            QStringLiteral("Top"),
            (target.screenHeight() - formNumber(target.property(QStringLiteral("ScaleHeight")))) / 2);
    });
}

void ClsResize::oForm(QWidget* form) {
    oForm(std::make_shared<WidgetFormAccess>(form));
}

void ClsResize::SetOldSize(qint32 lngHeight, qint32 lngWidth) {
    m_lastHeight = lngHeight;
    m_lastWidth = lngWidth;
}

void ClsResize::Resize() {
    // Restoring the minimum size may resize the form again at once; the outer call measures it.
    if (m_form == nullptr || m_resizing) {
        return;
    }
    const QScopedValueRollback guard(m_resizing, true);
    FormAccess& form = *m_form;
    bool minimized = false;
    skipOnFailure([&] {
        minimized = formNumber(form.property(QStringLiteral("WindowState"))) == FormWindowState::Minimized;
    });
    // While minimised, nothing is measured or recorded, so the restore that follows measures its
    // change from the size before minimising.
    if (minimized) {
        return;
    }
    // The floor comes first, so the measured change includes the enlarged size.
    skipOnFailure([&] {
        if (m_minHeight >= formNumber(form.property(QStringLiteral("Height")))) {
            form.setProperty(QStringLiteral("Height"), m_minHeight);
        }
    });
    skipOnFailure([&] {
        if (m_minWidth >= formNumber(form.property(QStringLiteral("Width")))) {
            form.setProperty(QStringLiteral("Width"), m_minWidth);
        }
    });
    skipOnFailure([&] {
        m_heightChange = toLong(formNumber(form.property(QStringLiteral("ScaleHeight"))) - m_lastHeight);
    });
    skipOnFailure([&] {
        m_widthChange = toLong(formNumber(form.property(QStringLiteral("ScaleWidth"))) - m_lastWidth);
    });
    // A failure in listing the controls skips them all.
    skipOnFailure([&] {
        for (const auto& control : form.controls()) {
            applyRules(*control);
        }
    });
    skipOnFailure([&] { m_lastHeight = toLong(formNumber(form.property(QStringLiteral("ScaleHeight")))); });
    skipOnFailure([&] { m_lastWidth = toLong(formNumber(form.property(QStringLiteral("ScaleWidth")))); });
}

void ClsResize::applyRules(FormControl& control) const {
    QString tag;
    skipOnFailure([&] { tag = control.property(QStringLiteral("Tag")).toString().trimmed().toLower(); });
    bool isLine = false;
    skipOnFailure([&] { isLine = control.typeName().toLower() == QLatin1String("line"); });

    // These are doubles, so halves are not cut: a height change of 15 grows a half rule by 7.5.
    const double dH = m_heightChange;
    const double dW = m_widthChange;
    // A line with any tag except exactly "fix" only has its X2 end moved by the width change, and
    // takes no other rule.
    if (isLine && tag != QLatin1String("fix")) {
        grow(control, QStringLiteral("X2"), dW);
        return;
    }
    if (tag.contains(QLatin1String("fix"))) {
        return;
    }
    // Only an empty tag or the exact tag "half" stretches the control here; other tags stretch it
    // only through the height and width words below.
    if (tag.isEmpty()) {
        grow(control, QStringLiteral("Height"), dH);
        grow(control, QStringLiteral("Width"), dW);
    } else if (tag == QLatin1String("half")) {
        grow(control, QStringLiteral("Height"), dH / 2);
        grow(control, QStringLiteral("Width"), dW / 2);
    }

    // Each pair: the half rule when present, else the whole rule.
    const auto rule = [&](const char* word, const auto& apply) {
        const QString whole = QString::fromLatin1(word);
        if (tag.contains(whole + QLatin1String("half"))) {
            apply(0.5);
        } else if (tag.contains(whole)) {
            apply(1.0);
        }
    };
    // The rules add up. With a height change of 20 and a width change of 10, the tag "tophalf
    // left" adds 10 to Top (half rule) and 10 to Left (whole rule) and leaves the size alone.
    rule("all", [&](double share) {
        grow(control, QStringLiteral("Top"), dH * share);
        grow(control, QStringLiteral("Left"), dW * share);
    });
    rule("top", [&](double share) { grow(control, QStringLiteral("Top"), dH * share); });
    rule("left", [&](double share) { grow(control, QStringLiteral("Left"), dW * share); });
    rule("height", [&](double share) { grow(control, QStringLiteral("Height"), dH * share); });
    rule("width", [&](double share) { grow(control, QStringLiteral("Width"), dW * share); });
}

} // namespace qensys
