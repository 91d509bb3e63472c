#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <optional>

namespace qensys {

class ScheduledBackup;

// What the scheduled protection of one database last came to: its runs, its copies to each
// destination and its restore drills. The log is for reading back through; this is what the
// status reads. A JSON file "NAME.status.json" beside the schedule file NAME.ini, replaced in one
// step under a lock (a drill and a run may finish at once) and readable by the owner only.
// Recording never raises: a journal that cannot be written never fails what it describes.
class ProtectionJournal {
public:
    struct Outcome {
        QDateTime when;
        bool ok = false;
        QString file;   // the backup concerned (of a copy, its file name there)
        QString reason; // why it failed; empty when it did not
    };
    // The outcomes of one kind, each the most recently recorded one, whatever its time says:
    // a clock set wrong for a day does not make its failure outlast the successes after it.
    struct Track {
        std::optional<Outcome> last;
        std::optional<Outcome> lastGood;
        std::optional<Outcome> lastFailure;
    };
    struct State {
        Track runs;
        Track drills;
        QMap<QString, Track> copies; // by destination, as configured
        // Non-empty when a journal is there but cannot be read or understood.
        QString problem;
    };

    explicit ProtectionJournal(const ScheduledBackup& schedule);

    // Each returns whether the journal took it.
    bool recordRun(const Outcome& outcome);
    bool recordCopy(const QString& destination, const Outcome& outcome);
    bool recordDrill(const Outcome& outcome);

    State read() const;
    const QString& path() const { return m_path; }

private:
    enum class Kind { Run, Copy, Drill };
    bool record(Kind kind, const QString& destination, const Outcome& outcome);

    QString m_path;
};

} // namespace qensys
