/*
 * Tests ClsRecordWinPos, which saves a form's place to the WindowLocation section of an ini file
 * in the given folder and loads it back. The key is the caption up to its first blank and the
 * value is "left|top|width|height|state". Each test gets its own empty temporary folder. form
 * builds a FakeForm at a given outer place, store attaches it to a ClsRecordWinPos on that folder,
 * and entry and setEntry read and write the ini value directly.
 */
#include "tools/ClsRecordWinPos.h"

#include "FakeForm.h"
#include "platform/services/CommonFuncs.h"
#include "platform/ui/ScreenFit.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qensys;
using qensys::test::FakeForm;

namespace {

class ClsRecordWinPosTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeForm> form(const QString& caption, double left, double top, double width,
                                   double height) {
        // The frame is subtracted from the inner size, so the Width and Height that place reads
        // back are the outer sizes given here.
        auto result = std::make_shared<FakeForm>(width - FakeForm::Frame, height - FakeForm::Frame);
        result->properties[QStringLiteral("Caption")] = caption;
        result->properties[QStringLiteral("Left")] = left;
        result->properties[QStringLiteral("Top")] = top;
        return result;
    }
    ClsRecordWinPos store(const std::shared_ptr<FakeForm>& target) {
        ClsRecordWinPos result;
        result.AppPath(folder());
        result.objForm(target);
        return result;
    }
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString entry(const QString& key, const QString& file = QStringLiteral("Zelkor.Ini")) const {
        return CommonFuncs::ReadIni(key, QStringLiteral("WindowLocation"), folder() + file);
    }
    void setEntry(const QString& key, const QString& value) {
        CommonFuncs::WriteIni(value, key, QStringLiteral("WindowLocation"),
                              folder() + QStringLiteral("Zelkor.Ini"));
    }
    static QList<double> place(const FakeForm& target) {
        return {target.number(QStringLiteral("Left")), target.number(QStringLiteral("Top")),
                target.number(QStringLiteral("Width")), target.number(QStringLiteral("Height"))};
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ClsRecordWinPosTest, NormalPlaceRoundTripsAndMinimisedSaveKeepsTheEntry) {
    auto saved = form(QStringLiteral("订单 录入"), 1200, 900, 6195, 6285);
    store(saved).Save();
    // State 0 is normal. The key "订单" is the caption up to its first blank.
    EXPECT_EQ(entry(QStringLiteral("订单")), QStringLiteral("1200|900|6195|6285|0"));

    saved->properties[QStringLiteral("WindowState")] = FormWindowState::Minimized;
    saved->properties[QStringLiteral("Left")] = 15.0;
    // A minimised form does not save, so the moved Left of 15 is not stored.
    store(saved).Save();
    EXPECT_EQ(entry(QStringLiteral("订单")), QStringLiteral("1200|900|6195|6285|0"));

    // Another form whose caption starts with the same word takes the same entry.
    auto opened = form(QStringLiteral("订单"), 0, 0, 3000, 2000);
    store(opened).Load();
    EXPECT_EQ(place(*opened), (QList<double>{1200, 900, 6195, 6285}));
    EXPECT_EQ(opened->number(QStringLiteral("WindowState")), FormWindowState::Normal);
}

TEST_F(ClsRecordWinPosTest, MaximisedFormsOpenMaximisedWithoutPlace) {
    auto saved = form(QStringLiteral("库存"), 300, 450, 9000, 7000);
    saved->properties[QStringLiteral("WindowState")] = FormWindowState::Maximized;
    store(saved).Save();
    // State 2 is maximised, and the place is still written.
    EXPECT_EQ(entry(QStringLiteral("库存")), QStringLiteral("300|450|9000|7000|2"));

    auto opened = form(QStringLiteral("库存"), 15, 30, 3000, 2000);
    store(opened).Load();
    EXPECT_EQ(opened->number(QStringLiteral("WindowState")), FormWindowState::Maximized);
    // Loading a maximised entry sets only the state; the form keeps its own place.
    EXPECT_EQ(place(*opened), (QList<double>{15, 30, 3000, 2000}));
}

TEST_F(ClsRecordWinPosTest, StoredValuesApplyFieldByField) {
    struct Case {
        const char* value;
        QList<double> place; // from 15|30|3000|2000
    };
    // As the cases show, a field takes effect only when another field follows it. "100|200" sets
    // only left, and "1000" sets nothing. Unreadable or empty fields are skipped, blanks are
    // trimmed, and 1.5e3 reads as 1500.
    const std::vector<Case> cases = {
        {"", {15, 30, 3000, 2000}},
        {"100|abc|300|400|0", {100, 30, 300, 400}},
        {" 100 | 200 |300|400|0 ", {100, 200, 300, 400}},
        {"100|200", {100, 30, 3000, 2000}},
        {"100|200|300|400", {100, 200, 300, 2000}},
        {"1.5e3|x||450|0", {1500, 30, 3000, 450}},
        {"1000", {15, 30, 3000, 2000}},
        // The place lands within the 19200 x 14400 screen; the entry stays as stored.
        {"25000|-500|6000|20000|0", {13200, 0, 6000, 14400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        setEntry(QStringLiteral("工资"), QString::fromUtf8(c.value));
        auto opened = form(QStringLiteral("工资 计算"), 15, 30, 3000, 2000);
        store(opened).Load();
        EXPECT_EQ(place(*opened), c.place);
        EXPECT_EQ(opened->number(QStringLiteral("WindowState")), FormWindowState::Normal);
        // Load does not rewrite the entry. The comparison trims, so blanks lost on the ini round
        // trip do not count.
        EXPECT_EQ(entry(QStringLiteral("工资")).trimmed(), QString::fromUtf8(c.value).trimmed());
    }
}

TEST_F(ClsRecordWinPosTest, AnotherFileNameGoesToThatFileInTheSameFolder) {
    auto saved = form(QStringLiteral("Cutting plan"), 1500, 1500, 4500, 3000);
    ClsRecordWinPos other = store(saved);
    other.FileName(QStringLiteral("Cutting.ini"));
    other.Save();
    EXPECT_EQ(entry(QStringLiteral("Cutting"), QStringLiteral("Cutting.ini")),
              QStringLiteral("1500|1500|4500|3000|0"));
    // Only the named file is written; the default file is never created.
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("Zelkor.Ini")));

    // With no form attached, Save and Load do nothing and create no file.
    ClsRecordWinPos unattached;
    unattached.AppPath(folder());
    EXPECT_NO_THROW(unattached.Save());
    EXPECT_NO_THROW(unattached.Load());
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("Zelkor.Ini")));
}

TEST_F(ClsRecordWinPosTest, RestoresAQtWindow) {
    QWidget first;
    first.setWindowTitle(QStringLiteral("工票 录入"));
    first.setGeometry(120, 90, 420, 330);
    first.show();
    const QPoint position = first.pos();
    ClsRecordWinPos firstStore;
    firstStore.AppPath(folder());
    firstStore.objForm(&first);
    firstStore.Save();
    first.close();

    QWidget second;
    second.setWindowTitle(QStringLiteral("工票"));
    ClsRecordWinPos secondStore;
    secondStore.AppPath(folder());
    secondStore.objForm(&second);
    // Loaded before show, through the first word "工票" shared with the first window's caption.
    secondStore.Load();
    second.show();
    EXPECT_EQ(second.pos(), position);
    EXPECT_EQ(second.size(), QSize(420, 330));
}

// A place saved on a larger screen, or at a smaller scale, opens within the screen.
TEST_F(ClsRecordWinPosTest, AQtWindowStoredOffScreenOpensWithinTheScreen) {
    const QRect area = ScreenFit::availableArea(*QGuiApplication::primaryScreen());
    // Stored in units of 15 per pixel: 6300 / 15 = 420 and 4950 / 15 = 330. The left is 60 pixels
    // from the area's right edge, too close for a 420-pixel window. The window is therefore pulled
    // back so that its right and bottom edges meet the area's.
    const QString stored =
        QStringLiteral("%1|%2|6300|4950|0").arg((area.right() - 60) * 15).arg((area.bottom() - 40) * 15);
    setEntry(QStringLiteral("工票"), stored);
    QWidget window;
    window.setWindowTitle(QStringLiteral("工票"));
    ClsRecordWinPos windowStore;
    windowStore.AppPath(folder());
    windowStore.objForm(&window);
    windowStore.Load();
    EXPECT_EQ(QRect(window.pos(), window.size()),
              QRect(area.bottomRight() - QPoint(419, 329), QSize(420, 330)));
    // Moving the window does not rewrite the stored entry.
    EXPECT_EQ(entry(QStringLiteral("工票")), stored);
}

TEST_F(ClsRecordWinPosTest, FieldsWhosePixelsDoNotFitTheToolkitAreSkipped) {
    struct Case {
        const char* value;
        QRect geometry; // from 120, 90, 420 x 330
    };
    // Pixels are the value / 15. 1e11 / 15 and 3.3e10 / 15 = 2.2e9 both exceed the int range, so
    // that field alone is skipped and keeps 120, 90, 420 or 330. The others give 1500 / 15 = 100,
    // 9000 / 15 = 600 and 6000 / 15 = 400.
    const std::vector<Case> cases = {
        {"1e11|0|9000|6000|0", {120, 0, 600, 400}},
        {"1500|-1e11|9000|6000|0", {100, 90, 600, 400}},
        {"1500|0|1e11|6000|0", {100, 0, 420, 400}},
        {"1500|0|9000|3.3e10|0", {100, 0, 600, 330}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        setEntry(QStringLiteral("工票"), QString::fromLatin1(c.value));
        QWidget window;
        window.setWindowTitle(QStringLiteral("工票"));
        window.setGeometry(120, 90, 420, 330);
        ClsRecordWinPos windowStore;
        windowStore.AppPath(folder());
        windowStore.objForm(&window);
        windowStore.Load();
        EXPECT_EQ(QRect(window.pos(), window.size()), c.geometry);
    }
}
