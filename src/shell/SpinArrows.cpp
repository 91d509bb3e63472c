#include "shell/SpinArrows.h"

#include "platform/error/IgnoringErrors.h"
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
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    button->setFixedWidth(16);
    return button;
}

// As tall as the box it is attached to.
int heightBeside(const QLineEdit* buddy) {
    return buddy != nullptr ? buddy->sizeHint().height() : 22;
}

} // namespace

SpinArrows::SpinArrows(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_minimum(minimum), m_maximum(maximum),
      m_up(arrowButton(Qt::UpArrow, QStringLiteral("up"), this)),
      m_down(arrowButton(Qt::DownArrow, QStringLiteral("down"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(heightBeside(buddy));
    // A click on an arrow keeps the focus in the box, so the arrow steps from what is typed there
    // and no control behind the arrows takes the focus instead.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(buddy);
    connect(m_up, &QToolButton::clicked, this, &SpinArrows::stepUp);
    connect(m_down, &QToolButton::clicked, this, &SpinArrows::stepDown);
}

QSize SpinArrows::sizeHint() const {
    return {16, heightBeside(m_buddy)};
}

void SpinArrows::stepBy(int steps) {
    if (!m_buddy || !isEnabled()) {
        return;
    }
    // The box may hold anything the code put there; the arrows always land inside the range.
    // A number too large to read has no neighbour to step to: the box stays as it is.
    ignoringErrors([&] {
        const double current = std::nearbyint(TextNumber::numberOf(m_buddy->text()));
        const double next = std::clamp(current + steps, double(m_minimum), double(m_maximum));
        m_buddy->setText(QString::number(static_cast<int>(next)));
    });
}

} // namespace qensys
