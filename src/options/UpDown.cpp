/*
 * Builds a spinner from two stacked, auto-repeating arrow buttons. It steps the whole number shown
 * in a separate buddy line edit. The buttons' clicks go to stepUp and stepDown. stepBy reads the
 * buddy's text, rounds it, adds the steps and clamps the result to the minimum and maximum fixed
 * at construction.
 */
#include "options/UpDown.h"

#include "shell/TextNumber.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qensys {

namespace {

QToolButton* arrowButton(Qt::ArrowType arrow, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // The arrows never take the focus, so clicking them leaves the focus and caret in the buddy
    // box.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    button->setFixedWidth(16);
    return button;
}

} // namespace

UpDown::UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_minimum(minimum), m_maximum(maximum),
      m_up(arrowButton(Qt::UpArrow, QStringLiteral("up"), this)),
      m_down(arrowButton(Qt::DownArrow, QStringLiteral("down"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The height comes from sizeHint: the buddy's own hint height, or 22 when there is no buddy.
    setFixedHeight(sizeHint().height());
    connect(m_up, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(m_down, &QToolButton::clicked, this, &UpDown::stepDown);
}

QSize UpDown::sizeHint() const {
    const int height = m_buddy ? m_buddy->sizeHint().height() : 22;
    return {16, height};
}

void UpDown::stepBy(int steps) {
    if (!m_buddy || !isEnabled()) {
        return;
    }
    // The box may hold anything the code put there; the arrows always land inside the range.
    const double current = std::nearbyint(TextNumber::numberOf(m_buddy->text()));
    // For example, with a range of 0 to 99 and the text "98.6", rounding gives 99. Stepping up
    // gives 100, which is clamped back to 99.
    const double next = std::clamp(current + steps, double(m_minimum), double(m_maximum));
    m_buddy->setText(QString::number(static_cast<int>(next)));
}

} // namespace qensys
