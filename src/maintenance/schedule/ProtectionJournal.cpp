/*
 * Keeps the last outcomes of runs, copies and drills in one JSON object: "format" and "version", a
 * "runs" and a "drills" track, and "copies" mapping each destination text to a track of "last",
 * "lastGood" and "lastFailure". record takes a file lock, loads, merges one outcome and writes the
 * whole object back through OwnerOnlyFile::replace; read loads without taking the lock.
 */
#include "maintenance/schedule/ProtectionJournal.h"

#include "maintenance/schedule/ScheduledBackup.h"
#include "platform/os/FileLock.h"
#include "platform/os/OwnerOnlyFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

// load refuses any file whose "format" differs from this; "version" is written but never checked
// on reading.
const QString Format = u"qensys-protection-journal"_s;
constexpr int Version = 1;
// A journal holds a few outcomes per destination; anything far larger is not one.
constexpr qint64 LargestJournal = qint64{1024} * 1024;
const QString RunsKey = u"runs"_s;
const QString CopiesKey = u"copies"_s;
const QString DrillsKey = u"drills"_s;
const QString LastKey = u"last"_s;
const QString LastGoodKey = u"lastGood"_s;
const QString LastFailureKey = u"lastFailure"_s;

QJsonObject toJson(const ProtectionJournal::Outcome& outcome) {
    return {
        {u"when"_s, outcome.when.toUTC().toString(Qt::ISODateWithMs)},
        {u"ok"_s, outcome.ok},
        {u"file"_s, outcome.file},
        {u"reason"_s, outcome.reason},
    };
}

std::optional<ProtectionJournal::Outcome> outcomeOf(const QJsonValue& value) {
    const QJsonObject json = value.toObject();
    const QDateTime when = QDateTime::fromString(json.value(u"when"_s).toString(), Qt::ISODateWithMs);
    // An entry without a readable time or a boolean "ok" counts as absent, so only that entry is
    // lost, not the track.
    if (!when.isValid() || !json.value(u"ok"_s).isBool()) {
        return std::nullopt;
    }
    return ProtectionJournal::Outcome{when.toLocalTime(), json.value(u"ok"_s).toBool(),
                                      json.value(u"file"_s).toString(), json.value(u"reason"_s).toString()};
}

ProtectionJournal::Track trackOf(const QJsonValue& value) {
    const QJsonObject json = value.toObject();
    return {outcomeOf(json.value(LastKey)), outcomeOf(json.value(LastGoodKey)),
            outcomeOf(json.value(LastFailureKey))};
}

QJsonObject withOutcome(QJsonObject track, const ProtectionJournal::Outcome& outcome) {
    const QJsonObject json = toJson(outcome);
    track.insert(LastKey, json);
    // Only "last" and one of the other two are replaced: a failure and then a success leave last
    // and lastGood on the success and lastFailure on the earlier failure, whatever their times.
    track.insert(outcome.ok ? LastGoodKey : LastFailureKey, json);
    return track;
}

// The journal's JSON, or why there is none that can be read; an absent file is an empty journal.
std::optional<QJsonObject> load(const QString& path, QString& problem) {
    const QFileInfo info(path);
    // A dangling symlink does not exist but is a symlink, so it goes on to be refused rather than
    // read as an empty journal.
    if (!info.exists() && !info.isSymLink()) {
        return QJsonObject{{u"format"_s, Format}, {u"version"_s, Version}};
    }
    QFile in(path);
    // Symlinks are refused even when they point at a file, and files over 1 MiB are refused
    // without being read.
    if (info.isSymLink() || !info.isFile() || info.size() > LargestJournal || !in.open(QIODevice::ReadOnly)) {
        problem = u"无法读取保护状态记录 %1"_s.arg(path);
        return std::nullopt;
    }
    // Text that is not a JSON object gives an empty object, which fails the format check and is
    // reported as not recognised.
    const QJsonObject json = QJsonDocument::fromJson(in.readAll()).object();
    if (json.value(u"format"_s).toString() != Format) {
        problem = u"保护状态记录 %1 无法识别"_s.arg(path);
        return std::nullopt;
    }
    return json;
}

} // namespace

ProtectionJournal::ProtectionJournal(const ScheduledBackup& schedule)
    : m_path(schedule.settingsPath().chopped(QStringLiteral(".ini").size()) + u".status.json"_s) {}

bool ProtectionJournal::recordRun(const Outcome& outcome) {
    return record(Kind::Run, {}, outcome);
}

bool ProtectionJournal::recordCopy(const QString& destination, const Outcome& outcome) {
    return record(Kind::Copy, destination, outcome);
}

bool ProtectionJournal::recordDrill(const Outcome& outcome) {
    return record(Kind::Drill, {}, outcome);
}

bool ProtectionJournal::record(Kind kind, const QString& destination, const Outcome& outcome) {
    const FileLock lock(m_path + u".lock"_s);
    // Without the lock nothing is written and the outcome is not kept; the lock is held until
    // after the replacement.
    if (!lock.isLocked()) {
        return false;
    }
    QString problem;
    // One that cannot be read is replaced: what it held is lost either way, what comes now is not.
    QJsonObject json = load(m_path, problem).value_or(QJsonObject{});
    // Set again because an unreadable journal leaves an empty object that lacks them.
    json.insert(u"format"_s, Format);
    json.insert(u"version"_s, Version);
    if (kind == Kind::Copy) {
        QJsonObject copies = json.value(CopiesKey).toObject();
        // The destination text is the key as written, so two spellings of one place keep separate
        // tracks.
        copies.insert(destination, withOutcome(copies.value(destination).toObject(), outcome));
        json.insert(CopiesKey, copies);
    } else {
        const QString& key = kind == Kind::Run ? RunsKey : DrillsKey;
        json.insert(key, withOutcome(json.value(key).toObject(), outcome));
    }
    return OwnerOnlyFile::replace(m_path, QJsonDocument(json).toJson());
}

ProtectionJournal::State ProtectionJournal::read() const {
    State state;
    const std::optional<QJsonObject> json = load(m_path, state.problem);
    if (!json) {
        // A journal that cannot be read gives empty tracks with only the problem set.
        return state;
    }
    state.runs = trackOf(json->value(RunsKey));
    state.drills = trackOf(json->value(DrillsKey));
    const QJsonObject copies = json->value(CopiesKey).toObject();
    for (auto it = copies.begin(); it != copies.end(); ++it) {
        state.copies.insert(it.key(), trackOf(it.value()));
    }
    return state;
}

} // namespace qensys
