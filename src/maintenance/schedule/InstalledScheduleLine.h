#pragma once

#include <QDateTime>
#include <QLabel>
#include <functional>

namespace qensys {

// What is installed for the host's database, shown beside the plan the dialog edits: the
// installed schedule may differ from the plan, or there may be none.
class InstalledScheduleLine : public QLabel {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit InstalledScheduleLine(QWidget* parent = nullptr);

    // The moment the next run is counted from (the current time unless a test sets one).
    void setClock(Clock clock);
    // Reads what is installed now.
    void refresh();

private:
    Clock m_clock;
};

} // namespace qensys
