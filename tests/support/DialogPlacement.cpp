/*
 * Opens a dialog through System::ShowSystem while a hidden host widget is the active window, and
 * checks where the dialog lands and that Enter on its cancel button rejects it. The callback must
 * be pushed on the runner before ShowSystem, which runs it while the dialog is open. The callback
 * only records values. The checks on those values run after ShowSystem returns.
 */
#include "DialogPlacement.h"

#include "CallbackModalRunner.h"
#include "platform/ui/ScreenFit.h"
#include "shell/System.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace qensys::test {

void expectCentredOnHostAndCancelledByEnter(System& system, CallbackModalRunner& runner, qint32 code,
                                            const QString& cancelButton, Centred centred) {
    SCOPED_TRACE(code);
    const QRect area = ScreenFit::availableArea(*QGuiApplication::primaryScreen());
    QWidget host;
    // The host counts as shown and can be made active, but it never appears on screen.
    host.setAttribute(Qt::WA_DontShowOnScreen);
    // Off the screen's centre, so that the two centres differ.
    host.setGeometry(QRect(area.topLeft() + QPoint(20, 20), area.size() - QSize(60, 60)));
    host.show();
    QApplication::setActiveWindow(&host);
    QRect frame;
    bool buttonInView = false;
    bool closed = false;
    runner.push([&](QDialog& dialog) {
        frame = dialog.frameGeometry();
        auto* button = dialog.findChild<QPushButton*>(cancelButton);
        // A failed ASSERT leaves only the lambda, so buttonInView and closed stay false and both
        // later checks fail as well.
        ASSERT_NE(button, nullptr) << cancelButton.toStdString();
        buttonInView = button->isVisible() &&
                       dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint()), button->size()));
        button->setFocus(Qt::TabFocusReason);
        // Tab focus makes the cancel button the focus widget, so Return goes to it rather than to
        // the dialog's default button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        closed = !dialog.isVisible() && dialog.result() == QDialog::Rejected;
    });
    system.ShowSystem(code);
    EXPECT_TRUE(area.contains(frame))
        << "dialog at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // Whole pixels: each centre may round down by one.
    const QPoint expected = centred == Centred::OnHost ? host.geometry().center() : area.center();
    // For example, if both centres are off by 1 in x and in y, the distance is 2 + 2 = 4, which
    // still passes.
    EXPECT_LE((frame.center() - expected).manhattanLength(), 4)
        << "dialog centre " << frame.center().x() << "," << frame.center().y();
    EXPECT_TRUE(buttonInView);
    EXPECT_TRUE(closed);
}

} // namespace qensys::test
