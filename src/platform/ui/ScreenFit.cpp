/*
 * Keeps a top-level window's frame inside the available area of the screen it lands on. It works
 * out the frame margins and picks the area nearest the frame's centre. It then clamps the frame's
 * size and position into that area, resizes the client area and moves the frame.
 */
#include "platform/ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qensys::ScreenFit {

QRect fitted(const QRect& frame, const QRect& area) {
    // The size is bounded first so the clamp's upper bound never falls below its lower one. For
    // example, frame (1900,100, 300x200) in area (0,0, 1920x1080) keeps its size and its left is
    // clamped to 1920-300 = 1620.
    const QSize size = frame.size().boundedTo(area.size());
    const int left = std::clamp(frame.left(), area.left(), area.left() + area.width() - size.width());
    const int top = std::clamp(frame.top(), area.top(), area.top() + area.height() - size.height());
    return {QPoint(left, top), size};
}

QRect landingArea(const QRect& frame, const QList<QRect>& areas) {
    if (areas.isEmpty()) {
        return frame;
    }
    const QPoint centre = frame.center();
    const auto distance = [&](const QRect& area) {
        // dx is 0 when the centre's x lies within the area, otherwise the gap to the nearer edge;
        // qint64 keeps the squares from overflowing int.
        const qint64 dx = std::max({area.left() - centre.x(), 0, centre.x() - area.right()});
        const qint64 dy = std::max({area.top() - centre.y(), 0, centre.y() - area.bottom()});
        return dx * dx + dy * dy;
    };
    // min_element keeps the first of equal minima, which gives the tie rule.
    return *std::min_element(areas.cbegin(), areas.cend(),
                             [&](const QRect& a, const QRect& b) { return distance(a) < distance(b); });
}

QRect availableArea(const QScreen& screen) {
    const qreal scale = screen.devicePixelRatio();
    const QRect area = screen.availableGeometry();
    // At scale 1.5 the area loses one pixel on its right and bottom; at 1 or 2 it is used as it
    // is.
    return scale == std::floor(scale) ? area : area.adjusted(0, 0, -1, -1);
}

QList<QRect> availableAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.append(availableArea(*screen));
    }
    return areas;
}

QMargins frameMargins(const QWidget& window, const QMargins& estimate) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    // Each side is the gap between frame and client; all four zero means the margins are not known
    // yet.
    const QMargins known(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
    return known.isNull() ? estimate : known;
}

void keepOnScreen(QWidget& window, const QMargins& frameEstimate) {
    const QMargins frame = frameMargins(window, frameEstimate);
    // Qt places a top-level window by its frame and sizes it by its client area.
    const QRect outer(window.pos(), window.size().grownBy(frame));
    const QRect place = fitted(outer, landingArea(outer, availableAreas()));
    // The fitted frame is shrunk back by the margins because resize sets the client size while
    // move places the frame.
    window.resize(place.size().shrunkBy(frame));
    window.move(place.topLeft());
}

} // namespace qensys::ScreenFit
