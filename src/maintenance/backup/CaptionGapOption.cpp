/*
 * Draws a radio button as its mark only and lays out its caption as labels around other controls.
 * row splits the caption at runs of blanks and places the button first, then each piece followed
 * by its gap control. The labels' events are filtered so that a mouse release on any of them
 * checks the button.
 */
#include "maintenance/backup/CaptionGapOption.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

using namespace Qt::StringLiterals;

namespace qensys {

CaptionGapOption::CaptionGapOption(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {}

QWidget* CaptionGapOption::row(const QList<QWidget*>& inGaps, const QList<QWidget*>& behind) {
    // Two or more blanks make a gap: "每  月的第  天" splits into three pieces, with inGaps[0] after
    // the first and inGaps[1] after the second.
    static const QRegularExpression gap(u" {2,}"_s);
    const QStringList pieces = text().split(gap);
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(this);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // An empty piece, from a caption that starts or ends with a gap, adds no label, but its
        // gap control is still placed.
        if (!pieces.at(i).isEmpty()) {
            auto* piece = new QLabel(pieces.at(i));
            piece->installEventFilter(this);
            layout->addWidget(piece);
        }
        if (i < inGaps.size()) {
            layout->addWidget(inGaps.at(i));
        }
    }
    for (QWidget* widget : behind) {
        layout->addWidget(widget);
    }
    layout->addStretch();
    return holder;
}

QSize CaptionGapOption::sizeHint() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    // With the text cleared, the hint covers only the mark, since the labels carry the caption.
    option.text.clear();
    const QSize mark(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this),
                     style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this));
    return style()->sizeFromContents(QStyle::CT_RadioButton, &option, mark, this);
}

void CaptionGapOption::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_RadioButton, option);
}

bool CaptionGapOption::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && isEnabled()) {
        setChecked(true);
        return true;
    }
    return QRadioButton::eventFilter(watched, event);
}

} // namespace qensys
