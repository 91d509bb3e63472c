/*
 * Checks ScreenFit's placement rules. A stored window place, converted from twips to pixels, is
 * matched with the screen area it lands on among several and then pulled inside that area. A live
 * widget is kept on screen together with its frame. Screen areas are given in device pixels and
 * turned into logical ones by logical().
 */
#include "platform/ui/ScreenFit.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace qensys::test {
namespace {

// A screen's area as Qt gives it at a scale: device pixels divided, rounded to whole pixels.
QRect logical(const QRect& device, double scale) {
    return {qRound(device.x() / scale), qRound(device.y() / scale), qRound(device.width() / scale),
            qRound(device.height() / scale)};
}

TEST(ScreenFit, AStoredPlaceIsFittedToTheScreenItLandsOn) {
    const QRect laptop(0, 0, 1600, 1000);
    const QRect withPanel(0, 60, 1600, 940);
    const QRect beside(1600, 0, 1920, 1080);
    const QRect shortBeside(1600, 0, 1920, 500);
    // At 200 % the laptop's 1600 by 1000 device pixels become 800 by 500, so the 640 by 300 place
    // at 480, 489 overruns both edges and is expected back at 160, 200. At 150 % the area rounds
    // to 1067 by 667, giving 427, 367.
    const struct Case {
        const char* what;
        QList<QRect> screens; // available areas in device pixels, the primary first
        double scale;
        QRect stored; // Left, Top, Width, Height in twips, as the window store keeps them
        QRect expected;
    } cases[] = {
        {"fits at 100 %", {laptop}, 1, {7200, 7335, 9600, 4500}, {480, 489, 640, 300}},
        {"mostly off screen at 200 %", {laptop}, 2, {7200, 7335, 9600, 4500}, {160, 200, 640, 300}},
        {"past both edges at 150 %", {laptop}, 1.5, {7200, 7335, 9600, 4500}, {427, 367, 640, 300}},
        {"larger than the screen", {laptop}, 2, {-1500, 0, 18000, 13500}, {0, 0, 800, 500}},
        {"above and left of the screen", {laptop}, 1, {-3000, -450, 9600, 4500}, {0, 0, 640, 300}},
        {"under a panel", {withPanel}, 1, {1500, 0, 9600, 4500}, {100, 60, 640, 300}},
        {"on the second screen", {laptop, beside}, 1, {45000, 1500, 9600, 4500}, {2880, 100, 640, 300}},
        {"beyond the second screen at 200 %",
         {laptop, beside},
         2,
         {33000, 1500, 9600, 4500},
         {1120, 100, 640, 300}},
        {"on a screen now gone", {laptop}, 1, {45000, 1500, 9600, 4500}, {960, 100, 640, 300}},
        {"below the shorter screen",
         {laptop, shortBeside},
         1,
         {22500, 6000, 9600, 4500},
         {1600, 200, 640, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<QRect> areas;
        for (const QRect& screen : c.screens) {
            areas.append(logical(screen, c.scale));
        }
        // 15 twips make a pixel, so the stored 7200, 7335, 9600, 4500 become 480, 489, 640, 300.
        const QRect place(c.stored.x() / 15, c.stored.y() / 15, c.stored.width() / 15,
                          c.stored.height() / 15);
        EXPECT_EQ(ScreenFit::fitted(place, ScreenFit::landingArea(place, areas)), c.expected);
    }
}

TEST(ScreenFit, AWindowIsKeptOnScreenWithItsFrame) {
    const QRect area = ScreenFit::availableAreas().constFirst();
    QWidget window;
    window.setGeometry(area.right() - 100, area.bottom() - 50, 300, 200);
    // Before the window system has shown it, another window's frame stands in for its own.
    ScreenFit::keepOnScreen(window, QMargins(4, 30, 4, 4));
    // The given margins count as the window's frame when it is pulled back inside; its size is
    // left as it was.
    EXPECT_EQ(window.pos(), area.bottomRight() - QPoint(307, 233));
    EXPECT_EQ(window.size(), QSize(300, 200));

    window.move(area.topLeft() - QPoint(500, 500));
    window.resize(area.size() + QSize(100, 100));
    ScreenFit::keepOnScreen(window);
    // A window larger than the area and lying above and left of it ends up exactly on the area,
    // shrunk to its size.
    EXPECT_EQ(QRect(window.pos(), window.size()), area);
}

} // namespace
} // namespace qensys::test
