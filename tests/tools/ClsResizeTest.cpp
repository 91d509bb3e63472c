/*
 * Checks how the resize utility moves and stretches controls when their form changes size, on a
 * fake form in twips and on real Qt widgets. Each test attaches the utility with oForm, which
 * records the starting size, then changes the form's inner size and calls Resize. It then compares
 * each control against its starting box plus an expected growth chosen by the control's Tag. The
 * order matters: the form must be attached before it is resized, or the change would not be
 * measured from the intended size.
 */
#include "tools/ClsResize.h"

#include "FakeForm.h"
#include "platform/ui/LineControl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qensys;
using qensys::test::FakeControl;
using qensys::test::FakeForm;

namespace {

// Every box control starts at the same rectangle whatever its tag, so expectMoved can always
// compare against box({}).
QVariantMap box(const QString& tag) {
    return {{QStringLiteral("Tag"), tag},
            {QStringLiteral("Top"), 1000.0},
            {QStringLiteral("Left"), 2000.0},
            {QStringLiteral("Height"), 300.0},
            {QStringLiteral("Width"), 1200.0}};
}

// A horizontal line from (100, 200) to (900, 200), whose second end is the only point expected to
// move.
QVariantMap line(const QString& tag) {
    return {{QStringLiteral("Tag"), tag},
            {QStringLiteral("X1"), 100.0},
            {QStringLiteral("Y1"), 200.0},
            {QStringLiteral("X2"), 900.0},
            {QStringLiteral("Y2"), 200.0}};
}

// Expected change per box property; a default Growth means the control must be left exactly where
// it started.
struct Growth {
    double top = 0;
    double left = 0;
    double height = 0;
    double width = 0;
};

// Adds each growth to the shared start box, so a height growth of 300 expects Height 600.
void expectMoved(const FakeControl& control, const Growth& growth) {
    const QVariantMap start = box({});
    EXPECT_DOUBLE_EQ(control.number(QStringLiteral("Top")),
                     start[QStringLiteral("Top")].toDouble() + growth.top);
    EXPECT_DOUBLE_EQ(control.number(QStringLiteral("Left")),
                     start[QStringLiteral("Left")].toDouble() + growth.left);
    EXPECT_DOUBLE_EQ(control.number(QStringLiteral("Height")),
                     start[QStringLiteral("Height")].toDouble() + growth.height);
    EXPECT_DOUBLE_EQ(control.number(QStringLiteral("Width")),
                     start[QStringLiteral("Width")].toDouble() + growth.width);
}

} // namespace

// The form's inner size goes from 6000 x 4000 to 6600 x 4300, so each expected growth is built
// from 600 and 300 or their halves. Blank tags stretch, "all" moves, "fix" in any case or form
// freezes, and joined words like "tophalf" halve. The separate word "half" beside "top" still
// gives the full 300.
TEST(ClsResize, GrowingTheFormAppliesEachControlsRule) {
    struct Case {
        const char* tag;
        Growth growth;
    };
    // The form grows by 600 in width and 300 in height.
    const std::vector<Case> cases = {
        {"", {0, 0, 300, 600}},
        {"  ", {0, 0, 300, 600}},
        {"all", {300, 600, 0, 0}},
        {"half", {0, 0, 150, 300}},
        {"Top Width", {300, 0, 0, 600}},
        {"FIX", {}},
        {"fixed", {}},
        {"fix all", {}},
        {"allhalf", {150, 300, 0, 0}},
        {"tophalf lefthalf", {150, 300, 0, 0}},
        {"Left Height", {0, 600, 300, 0}},
        {"heighthalf widthhalf", {0, 0, 150, 300}},
        {"half top", {300, 0, 0, 0}},
        {"all width", {300, 600, 0, 600}},
    };
    // Every case gets its own control on one form, so all the rules are applied in a single Resize
    // call.
    auto form = std::make_shared<FakeForm>(6000, 4000);
    std::vector<std::shared_ptr<FakeControl>> controls;
    controls.reserve(cases.size());
    for (const Case& c : cases) {
        controls.push_back(form->add(QStringLiteral("TextBox"), box(QString::fromUtf8(c.tag))));
    }
    ClsResize resize;
    // Attaching records the 6000 x 4000 inner size that the later change is measured from.
    resize.oForm(form);
    form->setInner(6600, 4300);
    resize.Resize();

    for (size_t i = 0; i < cases.size(); ++i) {
        // Labels any failure with the tag of the case being checked.
        SCOPED_TRACE(cases[i].tag);
        expectMoved(*controls[i], cases[i].growth);
    }
    // Changes are measured from the last adjustment: a second call moves nothing.
    resize.Resize();
    // The first control still shows only its first growth, since the second call saw no change in
    // size.
    expectMoved(*controls[0], cases[0].growth);
}

// The form grows by 600 across, so a stretched line's X2 goes from 900 to 1500 while X1, Y1 and Y2
// stay put.
TEST(ClsResize, LinesStretchAtTheirSecondEndUnlessTaggedFix) {
    auto form = std::make_shared<FakeForm>(6000, 4000);
    const auto plain = form->add(QStringLiteral("Line"), line(QStringLiteral("all")));
    const auto fixedWord = form->add(QStringLiteral("Line"), line(QStringLiteral(" Fixed ")));
    const auto fixed = form->add(QStringLiteral("Line"), line(QStringLiteral(" FIX")));
    // Controls without a size, such as a timer, are passed over.
    form->add(QStringLiteral("Timer"), {{QStringLiteral("Tag"), QString()}});
    const auto after = form->add(QStringLiteral("Label"), box(QString()));

    ClsResize resize;
    resize.oForm(form);
    form->setInner(6600, 4300);
    resize.Resize();

    // Compares the whole property map, so any change to X1, Y1 or Y2 would fail here as well.
    EXPECT_EQ(plain->properties, [] {
        QVariantMap grown = line(QStringLiteral("all"));
        grown[QStringLiteral("X2")] = 1500.0;
        return grown;
    }());
    // " Fixed " does not freeze a line the way " FIX" does.
    EXPECT_DOUBLE_EQ(fixedWord->number(QStringLiteral("X2")), 1500);
    EXPECT_EQ(fixed->properties, line(QStringLiteral(" FIX")));
    expectMoved(*after, {0, 0, 300, 600});
}

// On a 19200 x 14400 screen, attaching places a 6000 x 4000 form at Left 6600 and Top 5200.
TEST(ClsResize, AttachingCentresTheFormAndShrinkingRestoresItsSizeFirst) {
    auto form = std::make_shared<FakeForm>(6000, 4000);
    const auto control = form->add(QStringLiteral("TextBox"), box(QString()));
    ClsResize resize;
    resize.oForm(form);
    EXPECT_DOUBLE_EQ(form->number(QStringLiteral("Left")), (19200 - 6000) / 2.0);
    EXPECT_DOUBLE_EQ(form->number(QStringLiteral("Top")), (14400 - 4000) / 2.0);

    // The width drops below the attached 6000 while the height rises by 600.
    form->setInner(5000, 4600);
    resize.Resize();
    // The form's width is put back to 6000 inner plus the 120 frame before anything moves.
    EXPECT_DOUBLE_EQ(form->number(QStringLiteral("Width")), 6000 + FakeForm::Frame);
    EXPECT_DOUBLE_EQ(form->number(QStringLiteral("Height")), 4600 + FakeForm::Frame);
    // Only the height change of 600 reaches the control; the width counts as unchanged.
    expectMoved(*control, {0, 0, 600, 0});
}

TEST(ClsResize, MinimisedFormsAreLeftAloneAndOddChangesGiveExactHalves) {
    auto form = std::make_shared<FakeForm>(6000, 4000);
    const auto control = form->add(QStringLiteral("TextBox"), box(QStringLiteral("tophalf")));
    ClsResize resize;
    resize.oForm(form);

    // While minimised, even a shrink to 1500 x 300 must leave the control alone.
    form->properties[QStringLiteral("WindowState")] = FormWindowState::Minimized;
    form->setInner(1500, 300);
    resize.Resize();
    expectMoved(*control, {});

    // Restored at 15 twips taller than before minimising.
    form->properties[QStringLiteral("WindowState")] = FormWindowState::Normal;
    // Restoring at 4015 gives a change of 15 from the 4000 before minimising, so the minimised
    // call did not replace the recorded size. A "tophalf" control moves down 7.5.
    form->setInner(6000, 4015);
    resize.Resize();
    expectMoved(*control, {7.5, 0, 0, 0});

    // Resetting the recorded size to these values makes the same 15 twips count again, so Top
    // grows by a further 7.5 to 15.
    resize.SetOldSize(4000, 6000);
    resize.Resize();
    expectMoved(*control, {15, 0, 0, 0});
}

// Resize and oForm must swallow every failure: on an unattached utility, on a form whose every
// call raises, and on a widget deleted after attaching.
TEST(ClsResize, NeverRaises) {
    ClsResize unattached;
    EXPECT_NO_THROW(unattached.Resize());

    // A form that answers nothing.
    struct Broken : FormAccess {
        QVariant property(const QString& name) const override {
            raiseFormError(FormError::NotSupported, name);
        }
        void setProperty(const QString& name, const QVariant&) override {
            raiseFormError(FormError::NotSupported, name);
        }
        std::vector<std::unique_ptr<FormControl>> controls() const override {
            raiseFormError(FormError::NotSupported, QStringLiteral("Controls"));
        }
        double screenWidth() const override {
            raiseFormError(FormError::NotSupported, QStringLiteral("Screen"));
        }
        // Forwards to screenWidth, so the screen height raises as well.
        double screenHeight() const override { return screenWidth(); }
        void keepOnScreen() override { raiseFormError(FormError::NotSupported, QStringLiteral("Screen")); }
    };
    ClsResize broken;
    EXPECT_NO_THROW(broken.oForm(std::make_shared<Broken>()));
    EXPECT_NO_THROW(broken.Resize());

    ClsResize gone;
    auto widget = std::make_unique<QWidget>();
    gone.oForm(widget.get());
    // Deletes the widget while the utility still refers to it.
    widget.reset();
    EXPECT_NO_THROW(gone.Resize());
}

// Here the form is a real widget sized in pixels. After 40 steps it is 440 x 320, a change of 40
// across and 20 down. The unnamed text box stretches to 240 x 120, the "ALL" button moves to (340,
// 280), and "tophalf" moves 10.
TEST(ClsResize, WorksOnQtWidgets) {
    QWidget form;
    form.setObjectName(QStringLiteral("FrmDemo"));
    form.resize(400, 300);
    auto* text = new QLineEdit(&form);
    text->setObjectName(QStringLiteral("TxtMemo"));
    text->setGeometry(10, 10, 200, 100);
    auto* button = new QPushButton(QStringLiteral("确定"), &form);
    button->setObjectName(QStringLiteral("CmdOK"));
    button->setGeometry(300, 260, 80, 28);
    button->setProperty("Tag", QStringLiteral("ALL"));
    auto* half = new QPushButton(&form);
    half->setObjectName(QStringLiteral("CmdHalf"));
    half->setGeometry(10, 200, 80, 28);
    half->setProperty("Tag", QStringLiteral("tophalf"));
    auto* rule = new LineControl(&form);
    rule->setObjectName(QStringLiteral("Line1"));
    // The line's coordinates are in twips.
    rule->setLine(150, 3000, 1500, 3000);

    ClsResize resize;
    resize.oForm(&form);
    // One pixel at a time: the half rule moves one pixel every second step.
    for (int step = 1; step <= 40; ++step) {
        form.resize(400 + step, 300 + step / 2);
        resize.Resize();
    }
    EXPECT_EQ(text->geometry(), QRect(10, 10, 240, 120));
    EXPECT_EQ(button->geometry(), QRect(340, 280, 80, 28));
    EXPECT_EQ(half->geometry(), QRect(10, 210, 80, 28));
    // The line's second end grows 15 twips for each of the 40 pixels the form widened.
    EXPECT_DOUBLE_EQ(rule->X2(), 1500 + 40 * 15);
    EXPECT_DOUBLE_EQ(rule->X1(), 150);
    EXPECT_DOUBLE_EQ(rule->Y2(), 3000);

    // Never smaller than when attached.
    form.resize(300, 200);
    resize.Resize();
    EXPECT_EQ(form.size(), QSize(400, 300));
    EXPECT_EQ(button->geometry(), QRect(300, 260, 80, 28));
}
