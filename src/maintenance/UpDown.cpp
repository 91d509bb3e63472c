/*
 * Spin arrows that read, clamp and write the number in a separate QLineEdit, while the spin box's
 * own editor stays hidden.
 */
#include "maintenance/UpDown.h"

#include <QLineEdit>
#include <algorithm>

namespace qensys {

UpDown::UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QAbstractSpinBox(parent), m_buddy(buddy), m_minimum(minimum), m_maximum(maximum) {
    // Takes no focus and hides its own editor so that only the arrows show. Repainting on each
    // buddy change keeps the arrows' enabled state current.
    setFocusPolicy(Qt::NoFocus);
    setReadOnly(true);
    lineEdit()->hide();
    connect(m_buddy, &QLineEdit::textChanged, this, [this] { update(); });
}

int UpDown::buddyValue() const {
    bool ok = false;
    const int value = m_buddy->text().trimmed().toInt(&ok);
    // Text that is not a number counts as the minimum, and an out-of-range number counts as the
    // nearest bound. With 1 to 10, "abc" gives 1 and "15" gives 10.
    return ok ? std::clamp(value, m_minimum, m_maximum) : m_minimum;
}

void UpDown::stepBy(int steps) {
    m_buddy->setText(QString::number(std::clamp(buddyValue() + steps, m_minimum, m_maximum)));
}

QAbstractSpinBox::StepEnabled UpDown::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (buddyValue() < m_maximum) {
        enabled |= StepUpEnabled;
    }
    if (buddyValue() > m_minimum) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

QSize UpDown::sizeHint() const {
    return {18, m_buddy->sizeHint().height()};
}

} // namespace qensys
