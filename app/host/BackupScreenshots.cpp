#include "BackupScreenshots.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace qensys::host {

namespace {

// A new text's layout request climbs one nested layout per pass, then the window resizes.
void settle() {
    for (int pass = 0; pass < 6; ++pass) {
        QApplication::processEvents();
    }
}

} // namespace

ScreenshotRunner::ExtraShots shootVerifiedBackup(const QString& file) {
    return [file](QDialog& dialog, ScreenshotRunner& runner) {
        auto* name = dialog.findChild<QLineEdit*>(u"TxtFileName"_s);
        auto* immediate = dialog.findChild<QRadioButton*>(u"OptBackup_0"_s);
        auto* ok = dialog.findChild<QPushButton*>(u"CmdOK"_s);
        if (name == nullptr || immediate == nullptr || ok == nullptr) {
            return;
        }
        name->setText(file);
        immediate->setChecked(true);
        ok->click();
        settle();
        runner.save(dialog, u"code-50-verified"_s);
    };
}

ScreenshotRunner::ExtraShots shootBackupContents(const QString& file) {
    return [file](QDialog& dialog, ScreenshotRunner& runner) {
        auto* name = dialog.findChild<QLineEdit*>(u"TxtFileName"_s);
        auto* ok = dialog.findChild<QPushButton*>(u"CmdOK"_s);
        if (name == nullptr || ok == nullptr) {
            return;
        }
        // As the user leaves the typed box for another control of the dialog.
        name->setText(file);
        QApplication::setActiveWindow(&dialog);
        ok->setFocus();
        Q_EMIT name->editingFinished();
        settle();
        runner.save(dialog, u"code-80-contents"_s);
    };
}

} // namespace qensys::host
