#include "ProtectionReminder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qensys::host {
namespace {

QVariantMap stateOf(int code) {
    return {{u"code"_s, code}};
}

// Once a day per database while it is 严重; a restart the same day does not repeat it.
TEST(ProtectionReminderTest, ShowsACriticalStateOnceADayPerDatabase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(u"qensys-host.ini"_s);
    const QDate monday(2027, 1, 4);
    const struct {
        const char* name;
        QString database;
        int code;
        QDate today;
        bool due;
    } steps[]{
        {"正常", u"/data/a b.db"_s, 0, monday, false},
        {"警告", u"/data/a b.db"_s, 1, monday, false},
        {"未知", u"/data/a b.db"_s, 3, monday, false},
        {"严重: shown", u"/data/a b.db"_s, 2, monday, true},
        {"严重 again that day", u"/data/a b.db"_s, 2, monday, false},
        {"another database that day", u"DRIVER={x};SERVER=db01;DATABASE=prod"_s, 2, monday, true},
        {"the next day", u"/data/a b.db"_s, 2, monday.addDays(1), true},
        {"a clock set back a day", u"/data/a b.db"_s, 2, monday, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // A new reminder each time, as the host makes one at each start.
        EXPECT_EQ(ProtectionReminder(settings, step.database).due(stateOf(step.code), step.today), step.due);
    }
}

} // namespace
} // namespace qensys::host
