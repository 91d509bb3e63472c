#pragma once

#include "maintenance/backup/BackupSettings.h"

#include <QDateTime>
#include <QFrame>
#include <functional>

class QLabel;

namespace qensys {

// Read-only view of when a scheduled backup will run: the schedule's sentence and its next run
// times, or why it never runs. Follows every change of the controls it watches.
class ScheduleSummaryPanel : public QFrame {
    Q_OBJECT
public:
    using SettingsSource = std::function<BackupSettings()>;
    using Clock = std::function<QDateTime()>;

    explicit ScheduleSummaryPanel(SettingsSource settings, QWidget* parent = nullptr);

    // Refreshes on every edit, tick, choice and date change of the controls inside root.
    void watch(const QWidget& root);
    // The moment the next runs are counted from (the current time unless a test sets one).
    void setClock(Clock clock);

    void refresh();
    QString text() const;

    static constexpr int RunsShown = 3;

private:
    SettingsSource m_settings;
    Clock m_clock;
    QLabel* m_text = nullptr;
};

} // namespace qensys
