#pragma once

#include "maintenance/backup/ProtectionStatus.h"

#include <QDateTime>
#include <QLabel>
#include <functional>

namespace qensys {

// Under the last backup: the protection status of the host's database, its level in colour
// with the reasons, all of them in the tooltip.
class ProtectionStatusLine : public QLabel {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit ProtectionStatusLine(QWidget* parent = nullptr);

    // The moment the status is told at (the current time unless a test sets one).
    void setClock(Clock clock);
    // Tells the status anew. Reads files only: the database is not asked which one it is, so the
    // backups beside it are told by the database's name.
    void refresh();

    static QColor colourOf(ProtectionStatus::Level level);

private:
    void show(const ProtectionStatus& status);

    Clock m_clock;
};

} // namespace qensys
