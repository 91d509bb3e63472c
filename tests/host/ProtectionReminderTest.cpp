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
        QDate today;
        QString database;
        int code;
        bool due;
    } steps[]{
        {"正常", monday, u"/data/a b.db"_s, 0, false},
        {"警告", monday, u"/data/a b.db"_s, 1, false},
        {"未知", monday, u"/data/a b.db"_s, 3, false},
        {"严重: shown", monday, u"/data/a b.db"_s, 2, true},
        {"严重 again that day", monday, u"/data/a b.db"_s, 2, false},
        {"another database that day", monday, u"DRIVER={x};SERVER=db01;DATABASE=prod"_s, 2, true},
        {"the next day", monday.addDays(1), u"/data/a b.db"_s, 2, true},
        {"a clock set back a day", monday, u"/data/a b.db"_s, 2, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // A new reminder each time, as the host makes one at each start.
        EXPECT_EQ(ProtectionReminder(settings, step.database).due(stateOf(step.code), step.today), step.due);
    }
}

} // namespace
} // namespace qensys::host
