/*
 * Puts the backup dialog's schedule controls into one fixed state and saves it once per schedule
 * kind, then once more with copy destinations filled in. Each control is looked up by its object
 * name; the scheduled radio button and the kind combo box are required, and every other control is
 * set only when found.
 */
#include "ScheduleScreenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace qensys::host {

namespace {

// findChild searches all descendants by default, not only direct children, and gives null when no
// widget of type T has that object name.
template <typename T> T* control(QDialog& dialog, const QString& name) {
    return dialog.findChild<T*>(name);
}

} // namespace

void shootScheduleKinds(QDialog& dialog, ScreenshotRunner& runner) {
    auto* scheduled = control<QRadioButton>(dialog, u"OptBackup_1"_s);
    auto* kind = control<QComboBox>(dialog, u"CmbBackupType"_s);
    // Without either control nothing is set or saved, so that dialog simply adds no extra files.
    if (scheduled == nullptr || kind == nullptr) {
        return;
    }
    scheduled->setChecked(true);
    if (auto* time = control<QTimeEdit>(dialog, u"DTPStartTime"_s)) {
        time->setTime(QTime(2, 30));
    }
    if (auto* start = control<QDateEdit>(dialog, u"DTPDate_0"_s)) {
        start->setDate(QDate::currentDate());
    }
    // Ticks ChkWeek_0, ChkWeek_2 and ChkWeek_4.
    for (const int day : {0, 2, 4}) {
        if (auto* box = control<QCheckBox>(dialog, u"ChkWeek_"_s + QString::number(day))) {
            box->setChecked(true);
        }
    }
    if (auto* byWeekday = control<QRadioButton>(dialog, u"OptMonth_1"_s)) {
        byWeekday->setChecked(true);
    }
    if (auto* occurrence = control<QComboBox>(dialog, u"CmbWeekSN"_s)) {
        occurrence->setCurrentIndex(1);
    }
    if (auto* weekday = control<QComboBox>(dialog, u"CmbWeek"_s)) {
        weekday->setCurrentIndex(1);
    }
    const QStringList names{u"daily"_s, u"weekly"_s, u"monthly"_s};
    // Indexes 0, 1 and 2 are paired with daily, weekly and monthly, so the combo box's item order
    // must follow that list.
    for (int index = 0; index < names.size(); ++index) {
        kind->setCurrentIndex(index);
        // Lets the combo box's change handling update the summary before the grab.
        QCoreApplication::processEvents();
        runner.save(dialog, u"code-50-schedule-"_s + names.at(index));
    }
    if (auto* copies = control<QLineEdit>(dialog, u"TxtCopyTo"_s)) {
        copies->setText(u"/mnt/usb/backup;sftp://backup@nas.example.com:2222/srv/backup/trel63"_s);
        copies->setCursorPosition(0);
        QCoreApplication::processEvents();
        runner.save(dialog, u"code-50-copies"_s);
    }
}

} // namespace qensys::host
