/*
 * Draws a one-pixel line between two points given in twips. Each setter passes through setLine,
 * which stores the ends, fits the widget box around them and repaints. paintEvent maps the ends
 * into the box's own pixel coordinates.
 */
#include "platform/ui/LineControl.h"

#include "platform/ui/FormAccess.h"

#include <QPainter>
#include <cmath>

namespace qensys {

LineControl::LineControl(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    // The line takes neither mouse events nor focus, so clicks reach whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    placeBox();
}

void LineControl::setX1(double twips) {
    setLine(twips, m_y1, m_x2, m_y2);
}

void LineControl::setY1(double twips) {
    setLine(m_x1, twips, m_x2, m_y2);
}

void LineControl::setX2(double twips) {
    setLine(m_x1, m_y1, twips, m_y2);
}

void LineControl::setY2(double twips) {
    setLine(m_x1, m_y1, m_x2, twips);
}

void LineControl::setLine(double x1, double y1, double x2, double y2) {
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    placeBox();
    update();
}

// The widget box covers both ends, one pixel beyond the lower right so the end pixel is drawn.
void LineControl::placeBox() {
    // Floor on the low side and ceil on the high side so both ends lie inside the box. Example:
    // ends at 2.5 and 7.2 pixels give left 2, right 8 and width 7.
    const int left = static_cast<int>(std::floor(std::min(m_x1, m_x2) / TwipsPerPixel));
    const int top = static_cast<int>(std::floor(std::min(m_y1, m_y2) / TwipsPerPixel));
    const int right = static_cast<int>(std::ceil(std::max(m_x1, m_x2) / TwipsPerPixel));
    const int bottom = static_cast<int>(std::ceil(std::max(m_y1, m_y2) / TwipsPerPixel));
    setGeometry(left, top, right - left + 1, bottom - top + 1);
}

void LineControl::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // A one-pixel pen in the palette's window-text colour.
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    // The box's position in the parent is subtracted, since the painter works in the widget's own
    // coordinates.
    const QPointF origin(pos());
    painter.drawLine(QPointF(m_x1, m_y1) / TwipsPerPixel - origin,
                     QPointF(m_x2, m_y2) / TwipsPerPixel - origin);
}

} // namespace qensys
