/*
 * Reads and writes the backup dialog's settings in one section of an ini file. load applies each
 * key over the current values in turn through an IniReader, and raises a ComError via refuse for
 * text it cannot take. save gathers every key in an IniWriter and writes them in one call.
 * parseTime and parseDate are the only ways a stored time or date is read.
 */
#include "maintenance/backup/BackupSettings.h"

#include "platform/error/ComError.h"
#include "platform/services/CommonFuncs.h"
#include "shell/TextNumber.h"

#include <QDateTime>
#include <cmath>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString SettingsSource = u"BackupSettings"_s;

// Never returns: the error stops load at the key it names, and keys applied before it stay
// applied.
[[noreturn]] void refuse(const QString& key, const QString& text) {
    throw ComError(ErrorNumber::Application, u"设置文件中 %1 的值无法识别: \"%2\""_s.arg(key, text),
                   SettingsSource);
}

class IniReader {
public:
    explicit IniReader(QString path) : m_path(std::move(path)) {}

    QString text(const QString& key) const {
        return CommonFuncs::ReadIni(key, BackupSettings::section(), m_path);
    }
    QString trimmed(const QString& key) const { return text(key).trimmed(); }

    // The integer conversion: "" reads as 0, a text that is not a number is refused.
    int integer(const QString& key) const {
        const QString value = text(key);
        // A value of blanks only also counts as empty, so "  " gives 0 rather than a refusal.
        if (value.trimmed().isEmpty()) {
            return 0;
        }
        if (!TextNumber::isNumber(value)) {
            refuse(key, value);
        }
        return TextNumber::integerOf(value);
    }

    // The leading number of the trimmed text, 0 when there is none, rounded half to even.
    double number(const QString& key) const { return std::nearbyint(TextNumber::numberOf(trimmed(key))); }

    // A check box state: 0 or 1.
    bool state(const QString& key, double value) const {
        // Anything but exactly 0 or 1 is refused; EndDateEnabled arrives already rounded, so "0.4"
        // passes as 0 while "1.5" rounds to 2 and is refused.
        if (value != 0 && value != 1) {
            refuse(key, text(key));
        }
        return value == 1;
    }

private:
    QString m_path;
};

// Collects every key, to be written in one replacement of the file.
class IniWriter {
public:
    void write(const QString& key, const QString& value) { m_keyValues.append({key, value}); }
    bool save(const QString& path) const {
        return CommonFuncs::WriteIni(m_keyValues, BackupSettings::section(), path);
    }

private:
    QList<std::pair<QString, QString>> m_keyValues;
};

QString dateText(const QDate& date) {
    return date.toString(u"yyyy-MM-dd"_s);
}

} // namespace

BackupSettings BackupSettings::defaults(const QDateTime& now) {
    BackupSettings settings;
    // Built from hour, minute and second only, so the milliseconds of now are dropped and the
    // value matches what save stores as HH:mm:ss.
    settings.StartTime = QTime(now.time().hour(), now.time().minute(), now.time().second());
    settings.StartDate = now.date();
    settings.EndDate = now.date();
    return settings;
}

QTime BackupSettings::parseTime(const QString& text) {
    // Formats are tried in order: "9:05" fails H:mm:ss and is taken by H:mm as 09:05:00.
    for (const auto* format : {u"H:mm:ss", u"H:mm"}) {
        const QTime time = QTime::fromString(text, QString::fromUtf16(format));
        if (time.isValid()) {
            return time;
        }
    }
    return {};
}

QDate BackupSettings::parseDate(const QString& text) {
    for (const auto* format : {u"yyyy-MM-dd", u"yyyy/M/d"}) {
        const QDate date = QDate::fromString(text, QString::fromUtf16(format));
        // A date outside firstDate..lastDate is rejected in this format and the next one is tried;
        // "2024/3/5" fails yyyy-MM-dd and passes yyyy/M/d as 2024-03-05.
        if (date.isValid() && date >= firstDate() && date <= lastDate()) {
            return date;
        }
    }
    return {};
}

bool BackupSettings::load(const QString& iniPath) {
    const IniReader ini(iniPath);
    BackupFile = ini.text(u"BackupFile"_s);

    // A BackupType outside Daily..Monthly, such as 5, is ignored and the current kind stays; an
    // empty key reads as 0 and so sets Daily.
    if (const int kind = ini.integer(u"BackupType"_s); kind >= Daily && kind <= Monthly) {
        BackupType = kind;
    }
    // A refused time or date leaves the default in place: the next save must not store a
    // picker's empty value.
    if (const QString time = ini.trimmed(u"StartTime"_s); !time.isEmpty()) {
        const QTime start = parseTime(time);
        if (!start.isValid()) {
            refuse(u"StartTime"_s, time);
        }
        StartTime = start;
    }
    // 0, which an empty key also gives, keeps the current interval text; any other integer,
    // negative included, is stored as its digits.
    if (const int days = ini.integer(u"Daily"_s); days != 0) {
        DailyEvery = QString::number(days);
    }
    if (const int weeks = ini.integer(u"Weekly"_s); weeks != 0) {
        WeeklyEvery = QString::number(weeks);
    }
    // Keys Week0 to Week6 hold one check box each; a missing key reads as 0, unchecked, and a
    // value other than 0 or 1 raises.
    for (int day = 0; day < 7; ++day) {
        const QString key = u"Week"_s + QString::number(day);
        WeekDays.at(day) = ini.state(key, ini.integer(key));
    }
    // MonthMode, WeekSN and Week go through number, so the text is rounded before the range check,
    // and an out-of-range value keeps the default rather than raising.
    if (const double mode = ini.number(u"MonthMode"_s); mode == 0 || mode == 1) {
        MonthMode = static_cast<int>(mode);
    }
    if (const QString months = ini.trimmed(u"Months1"_s); !months.isEmpty()) {
        Months1 = months;
    }
    if (const QString day = ini.trimmed(u"DaySN"_s); !day.isEmpty()) {
        DaySN = day;
    }
    if (const QString months = ini.trimmed(u"Months2"_s); !months.isEmpty()) {
        Months2 = months;
    }
    if (const double occurrence = ini.number(u"WeekSN"_s); occurrence >= 0 && occurrence <= 4) {
        WeekSN = static_cast<int>(occurrence);
    }
    if (const double weekday = ini.number(u"Week"_s); weekday >= 0 && weekday <= 6) {
        Week = static_cast<int>(weekday);
    }
    if (const QString date = ini.trimmed(u"StartDate"_s); !date.isEmpty()) {
        const QDate start = parseDate(date);
        if (!start.isValid()) {
            refuse(u"StartDate"_s, date);
        }
        StartDate = start;
    }
    // Unlike StartDate, a refused EndDate returns false without raising, and EndDateEnabled is
    // then not read.
    if (const QString date = ini.trimmed(u"EndDate"_s); !date.isEmpty()) {
        const QDate end = parseDate(date);
        if (!end.isValid()) {
            return false;
        }
        EndDate = end;
    }
    // A missing key rounds to 0 and clears EndDateEnabled.
    EndDateEnabled = ini.state(u"EndDateEnabled"_s, ini.number(u"EndDateEnabled"_s));
    return true;
}

bool BackupSettings::save(const QString& iniPath) const {
    // Every key is written, defaults included, in one list that IniWriter::save passes to a single
    // WriteIni call, whose result is returned.
    IniWriter ini;
    ini.write(u"BackupFile"_s, BackupFile);
    ini.write(u"BackupType"_s, QString::number(BackupType));
    ini.write(u"StartTime"_s, StartTime.toString(u"HH:mm:ss"_s));
    ini.write(u"Daily"_s, DailyEvery);
    ini.write(u"Weekly"_s, WeeklyEvery);
    for (int day = 0; day < 7; ++day) {
        ini.write(u"Week"_s + QString::number(day), WeekDays.at(day) ? u" 1"_s : u" 0"_s);
    }
    ini.write(u"MonthMode"_s, QString::number(MonthMode));
    ini.write(u"Months1"_s, Months1);
    ini.write(u"DaySN"_s, DaySN);
    ini.write(u"Months2"_s, Months2);
    ini.write(u"WeekSN"_s, QString::number(WeekSN));
    ini.write(u"Week"_s, QString::number(Week));
    ini.write(u"EndDateEnabled"_s, EndDateEnabled ? u"1"_s : u"0"_s);
    // Dates are stored as yyyy-MM-dd, the first form parseDate tries.
    ini.write(u"StartDate"_s, dateText(StartDate));
    ini.write(u"EndDate"_s, dateText(EndDate));
    return ini.save(iniPath);
}

} // namespace qensys
