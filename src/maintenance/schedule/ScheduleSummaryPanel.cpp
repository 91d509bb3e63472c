/*
 * A framed label that redraws the schedule for the settings as they are now. refresh asks the
 * settings source for fresh BackupSettings, builds a BackupSchedule, and shows its summary
 * followed by the next RunsShown run times, or a line saying no run is left. watch ties the change
 * signals of every line edit, button, combo box and date-time picker under a root to refresh, so
 * it only covers controls that exist when it is called.
 */
#include "maintenance/schedule/ScheduleSummaryPanel.h"

#include "maintenance/schedule/BackupSchedule.h"
#include "platform/ui/WidgetBuilding.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qensys {

ScheduleSummaryPanel::ScheduleSummaryPanel(SettingsSource settings, QWidget* parent)
    : QFrame(parent), m_settings(std::move(settings)), m_clock([] { return QDateTime::currentDateTime(); }) {
    setObjectName(u"FraScheduleSummary"_s);
    setFrameShape(QFrame::StyledPanel);
    m_text = named(new QLabel, u"LblScheduleSummary"_s);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_text);
}

void ScheduleSummaryPanel::watch(const QWidget& root) {
    for (auto* box : root.findChildren<QLineEdit*>()) {
        connect(box, &QLineEdit::textChanged, this, &ScheduleSummaryPanel::refresh);
    }
    for (auto* button : root.findChildren<QAbstractButton*>()) {
        // toggled fires on both ticking and unticking, so switching between radio buttons redraws
        // twice.
        connect(button, &QAbstractButton::toggled, this, &ScheduleSummaryPanel::refresh);
    }
    for (auto* list : root.findChildren<QComboBox*>()) {
        connect(list, &QComboBox::currentIndexChanged, this, &ScheduleSummaryPanel::refresh);
    }
    for (auto* picker : root.findChildren<QDateTimeEdit*>()) {
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, &ScheduleSummaryPanel::refresh);
    }
}

void ScheduleSummaryPanel::setClock(Clock clock) {
    m_clock = std::move(clock);
    refresh();
}

void ScheduleSummaryPanel::refresh() {
    try {
        const QDateTime now = m_clock();
        // Today is passed as the installation day, so a weekly or monthly start date in the past
        // counts from today, as it would if the schedule were installed now.
        const BackupSchedule schedule(m_settings(), now.date());
        QStringList lines{schedule.summary()};
        // When the schedule is invalid the summary already states the problem, so no run lines
        // follow.
        if (schedule.valid()) {
            const QList<QDateTime> runs = schedule.nextRuns(now, RunsShown);
            if (runs.isEmpty()) {
                lines.append(u"%1 之后没有执行时间。"_s.arg(now.toString(u"yyyy-MM-dd HH:mm"_s)));
            } else {
                lines.append(u"接下来的执行时间:"_s);
                for (const QDateTime& run : runs) {
                    lines.append(u"    "_s + run.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" "_s +
                                 QLocale(QLocale::Chinese).dayName(run.date().dayOfWeek()));
                }
            }
        }
        m_text->setText(lines.join(u"\n"_s));
    } catch (...) {
        // A view that only redraws: the next change draws it again.
        m_text->clear();
    }
}

QString ScheduleSummaryPanel::text() const {
    return m_text->text();
}

} // namespace qensys
