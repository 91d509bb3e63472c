#include "DialogPlacement.h"

#include "CallbackModalRunner.h"
#include "shell/System.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace qensys::test {

void expectCentredOnHostAndCancelledByEnter(System& system, CallbackModalRunner& runner, qint32 code,
                                            const QString& cancelButton) {
    SCOPED_TRACE(code);
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.setGeometry(40, 60, 1000, 700);
    host.show();
    QApplication::setActiveWindow(&host);
    QPoint centre;
    bool closed = false;
    runner.push([&](QDialog& dialog) {
        centre = dialog.geometry().center();
        auto* button = dialog.findChild<QPushButton*>(cancelButton);
        ASSERT_NE(button, nullptr) << cancelButton.toStdString();
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        closed = !dialog.isVisible() && dialog.result() == QDialog::Rejected;
    });
    system.ShowSystem(code);
    // Whole pixels: each centre may round down by one.
    EXPECT_LE((centre - host.geometry().center()).manhattanLength(), 4)
        << "dialog centre " << centre.x() << "," << centre.y();
    EXPECT_TRUE(closed);
}

} // namespace qensys::test
