#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

class QScreen;
class QWidget;

namespace qensys::ScreenFit {

// Where a window whose frame is at frame lies within area: no larger than the area, moved as
// little as it takes to lie wholly inside it.
QRect fitted(const QRect& frame, const QRect& area);

// Of the screens' available areas, the one a window at frame lands on: the area nearest to the
// frame's centre (the one holding it, if any); of equally near ones the first.
QRect landingArea(const QRect& frame, const QList<QRect>& areas);

// The area of a screen that windows may cover, in Qt's logical pixels. At a fractional scale the
// screen's logical size is rounded from its device pixels and may reach past the screen's right
// and bottom edges: the area then ends a pixel short of them.
QRect availableArea(const QScreen& screen);

// The available areas of all screens, the primary screen's first.
QList<QRect> availableAreas();

// The margins the window system puts around window; until it has shown the window once they are
// unknown, and estimate (another window's) stands in.
QMargins frameMargins(const QWidget& window, const QMargins& estimate = {});

// Moves a top-level window, and shrinks it where it is larger, so that its frame lies wholly
// within the available area of the screen it lands on. The frame is estimated as in frameMargins.
void keepOnScreen(QWidget& window, const QMargins& frameEstimate = {});

} // namespace qensys::ScreenFit
