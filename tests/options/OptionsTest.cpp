/*
 * Tests Options, which loads named rows of an Options table into typed properties and saves them
 * back through a DataTools service from HostContext. Each test seeds rows with setRow, calls
 * ReadOptions or SaveOptions, and checks property values, the stored Data texts, or the ComError
 * thrown, whose source chains procedure names with " --> ". Option properties are walked through
 * the meta-object from CompanyName onward, and fillOptions gives each one a non-default value so
 * round trips can be compared property by property. RecordingFactory swaps in a stub that logs
 * every write and can throw at a chosen row name.
 */
#include "options/Options.h"

#include "ComponentTest.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "shell/HostContext.h"

#include <QMetaProperty>
#include <gtest/gtest.h>
#include <memory>

namespace qensys {
namespace {

// A DataTools that keeps every write and can fail at one row.
class RecordingDataTools : public DataTools {
public:
    // Throws before appending, so when saving stops at failAt, writes holds only the rows before
    // it. Every call is expected to pass a flag of zero.
    void WriteOption(const QString& name, const QString& value, qint16& flag) override {
        if (name == failAt) {
            throw ComError(-2147217900, QStringLiteral("disk full"), QStringLiteral("Provider"));
        }
        writes.append({name, value});
        EXPECT_EQ(flag, 0);
    }
    // Static so the instances the factory creates share state with the test body; SetUp clears
    // both before every test.
    inline static QString failAt;
    inline static QList<QPair<QString, QString>> writes;
};

class RecordingFactory : public ServiceFactory {
public:
    // Each call makes a new stub, but all stubs record into the same static list.
    std::unique_ptr<DataTools> createDataTools() override { return std::make_unique<RecordingDataTools>(); }
};

class OptionsTest : public test::ComponentTest {
protected:
    void SetUp() override {
        // The base SetUp runs first so connection() is ready before it is stored.
        ComponentTest::SetUp();
        m_db = &connection();
        RecordingDataTools::failAt.clear();
        RecordingDataTools::writes.clear();
    }

    void setRow(const QString& name, const QVariant& data) {
        // Name and data are passed as bound values rather than spliced into the SQL, so quotes and
        // non-Latin text need no escaping.
        m_db->execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES (?, ?)"), {name, data});
    }
    // Data of the rows named name, in table order.
    QStringList dataOf(const QString& name) {
        // The tests use this to tell rows apart by their exact stored name, for example 'zone'
        // against 'Zone' in the in-place save test.
        Recordset rows = m_db->execute(QStringLiteral("SELECT Data FROM Options WHERE Name = ?"), {name});
        QStringList values;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            values.append(rows.text(QStringLiteral("Data")));
        }
        return values;
    }
    int rowCount() {
        // COUNT(*) is aliased as N so that text("N") can read it.
        return m_db->execute(QStringLiteral("SELECT COUNT(*) AS N FROM Options"))
            .text(QStringLiteral("N"))
            .toInt();
    }

    SqliteConnection* m_db = nullptr;
};

// Index of the first option property, after the four context properties.
int firstOption() {
    // The option properties are taken to run from CompanyName to the end of the property list, so
    // the loops below cover every option and no context property.
    return Options::staticMetaObject.indexOfProperty("CompanyName");
}

// Sets every option to a value unlike its default.
void fillOptions(Options& options) {
    const QMetaObject& meta = Options::staticMetaObject;
    for (int i = firstOption(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        // Bools become true, shorts -7 - i, doubles 12.5 + i, and strings a text with an
        // apostrophe and CJK characters; for i = 5 that gives -12 or 17.5. Properties of other
        // types are left as they are.
        switch (property.typeId()) {
        case QMetaType::Bool:
            property.write(&options, true);
            break;
        case QMetaType::Short:
            property.write(&options, QVariant::fromValue<qint16>(qint16(-7 - i)));
            break;
        case QMetaType::Double:
            property.write(&options, 12.5 + i);
            break;
        case QMetaType::QString:
            property.write(&options, QStringLiteral("O'Brien 服装 %1").arg(i));
            break;
        default:
            break;
        }
    }
}

TEST_F(OptionsTest, EmptyTableGivesTheDefaultsAndOverwritesEveryOption) {
    Options options;
    fillOptions(options);
    // Shows that reading an empty table does not keep this value either: it reads back as -1.
    options.setParRyll_AddJO(1);
    options.ReadOptions();

    EXPECT_EQ(options.CompanyName(), QString());
    EXPECT_EQ(options.ZoneCode(), QString());
    EXPECT_EQ(options.SalaryBonusFormula(), QString());
    EXPECT_FALSE(options.AutoJoIncrease());
    EXPECT_FALSE(options.PAcceptFecthPlanPrice());
    EXPECT_EQ(options.Bound_NO_Len(), 0);
    EXPECT_EQ(options.SalaryDecimalCount(), 0);
    // With no stored rows, Procedue_Property still comes out as 1 and PoByPlanNoByBillPer as 100,
    // not zero.
    EXPECT_EQ(options.Procedue_Property(), 1);
    EXPECT_EQ(options.PoByPlanNoByBillPer(), 100.0);
    EXPECT_EQ(options.PAcceptMorePer(), 0.0);
    EXPECT_EQ(options.MSendMorePer(), 0.0);
    // Lives in the object only.
    EXPECT_EQ(options.ParRyll_AddJO(), -1);
    // ReadOptions leaves a DataTools in HostContext. SaveOptions needs it, as
    // SaveWithoutDataToolsWritesNothing shows.
    EXPECT_NE(HostContext::instance().dataTools, nullptr);
}

TEST_F(OptionsTest, StoredTextsConvertByType) {
    // The cases fix these conversion rules. Procedue_Property values 5, 0 and -2 all give 1, while
    // 3 is kept. PoByPlanNoByBillPer turns 0 or non-numeric text into 100. Shorts round half to
    // even (2.5 gives 2, 3.5 gives 4), read only the leading digits ("7abc" gives 7) and ignore
    // surrounding blanks. Texts are trimmed, and null becomes empty. ZoneCode comes from the row
    // named Zone, and a row named ZoneCode is ignored. A bool is true only for "True", blanks
    // allowed. Name matching ignores letter case and trailing blanks but not a leading blank, a
    // tab or a non-ASCII lookalike letter.
    const struct {
        const char* row;
        QVariant data;
        const char* property;
        QVariant expected;
    } cases[] = {
        {"Procedue_Property", "5", "Procedue_Property", QVariant::fromValue<qint16>(1)},
        {"Procedue_Property", "0", "Procedue_Property", QVariant::fromValue<qint16>(1)},
        {"Procedue_Property", "-2", "Procedue_Property", QVariant::fromValue<qint16>(1)},
        {"Procedue_Property", "3", "Procedue_Property", QVariant::fromValue<qint16>(3)},
        {"PoByPlanNoByBillPer", "0", "PoByPlanNoByBillPer", 100.0},
        {"PoByPlanNoByBillPer", "abc", "PoByPlanNoByBillPer", 100.0},
        {"PoByPlanNoByBillPer", "12.5", "PoByPlanNoByBillPer", 12.5},
        {"PAcceptMorePer", "0", "PAcceptMorePer", 0.0},
        {"Bound_NO_Len", "2.5", "Bound_NO_Len", QVariant::fromValue<qint16>(2)},
        {"Bound_NO_Len", "3.5", "Bound_NO_Len", QVariant::fromValue<qint16>(4)},
        {"Bound_NO_Len", "7abc", "Bound_NO_Len", QVariant::fromValue<qint16>(7)},
        {"Bound_NO_Len", " 12 ", "Bound_NO_Len", QVariant::fromValue<qint16>(12)},
        {"CompanyName", "  Acme 服装厂 ", "CompanyName", QStringLiteral("Acme 服装厂")},
        {"CompanyName", QVariant(), "CompanyName", QString()},
        {"Zone", " ab", "ZoneCode", QStringLiteral("ab")},
        {"ZoneCode", "XX", "ZoneCode", QString()},
        {"POAlarm", "True", "POAlarm", true},
        {"POAlarm", " True ", "POAlarm", true},
        {"POAlarm", "False", "POAlarm", false},
        {"POAlarm", "yes", "POAlarm", false},
        {"POAlarm", QVariant(), "POAlarm", false},
        // Names compare as on the server: letter case and trailing blanks do not count.
        {"zone", "North", "ZoneCode", QStringLiteral("North")},
        {"COMPANYNAME  ", "Acme", "CompanyName", QStringLiteral("Acme")},
        {" CompanyName", "Acme", "CompanyName", QString()},
        {"CompanyName\t", "Acme", "CompanyName", QString()},
        {"\u212Aone", "North", "ZoneCode", QString()},
    };
    for (const auto& c : cases) {
        // Each case gets a cleared table and a new Options, so no earlier row or value can satisfy
        // it.
        m_db->execute(QStringLiteral("DELETE FROM Options"));
        setRow(QString::fromLatin1(c.row), c.data);
        Options options;
        options.ReadOptions();
        EXPECT_EQ(options.property(c.property), c.expected)
            << c.row << " = " << c.data.toString().toStdString();
    }
}

// Rebuilds Options as a plain two-column table and stores CompanyName twice after an unrelated
// row. Only the first inserted row is used.
TEST_F(OptionsTest, TheFirstRowOfANameWins) {
    m_db->execute(QStringLiteral("DROP TABLE Options"));
    m_db->execute(QStringLiteral("CREATE TABLE Options (Name NVARCHAR(50), Data NVARCHAR(255))"));
    m_db->execute(QStringLiteral("DROP TABLE Options"));
    m_db->execute(QStringLiteral("CREATE TABLE Options (Name NVARCHAR(50), Data NVARCHAR(255))"));
    setRow(QStringLiteral("Other"), QStringLiteral("x"));
    setRow(QStringLiteral("CompanyName"), QStringLiteral("First"));
    setRow(QStringLiteral("CompanyName"), QStringLiteral("Second"));
    Options options;
    options.ReadOptions();
    EXPECT_EQ(options.CompanyName(), QStringLiteral("First"));
}

// Rows whose names differ only in case or trailing blanks are read, with the first one winning
// ("2", not "5"). Saving updates every matching row under its stored name and adds no row spelled
// the canonical way.
TEST_F(OptionsTest, RowsNamedInAnotherCaseOrPaddedAreReadAndSavedInPlace) {
    setRow(QStringLiteral("zone"), QStringLiteral("North"));
    setRow(QStringLiteral("PRINTNUM1  "), QStringLiteral("2"));
    setRow(QStringLiteral("PrintNum1"), QStringLiteral("5"));
    Options options;
    options.ReadOptions();
    EXPECT_EQ(options.ZoneCode(), QStringLiteral("North"));
    EXPECT_EQ(options.PrintNum1(), 2);

    options.setZoneCode(QStringLiteral("South"));
    options.setPrintNum1(3);
    options.SaveOptions();
    EXPECT_EQ(dataOf(QStringLiteral("zone")), QStringList{QStringLiteral("South")});
    EXPECT_TRUE(dataOf(QStringLiteral("Zone")).isEmpty());
    EXPECT_EQ(dataOf(QStringLiteral("PRINTNUM1  ")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(dataOf(QStringLiteral("PrintNum1")), QStringList{QStringLiteral("3")});

    Options loaded;
    loaded.ReadOptions();
    EXPECT_EQ(loaded.ZoneCode(), QStringLiteral("South"));
    EXPECT_EQ(loaded.PrintNum1(), 3);
}

// 70000 does not fit a qint16. Reading stops at Bound_NO_Len, so the rows before it (CompanyName,
// Bound_NoInZero) are applied and Procedue_NO_Len keeps 4. The error names only ReadOptions, not
// ReadOptionsByRecordset.
TEST_F(OptionsTest, OverflowStopsReadingWithTheOptionsBeforeItRead) {
    setRow(QStringLiteral("CompanyName"), QStringLiteral("New"));
    setRow(QStringLiteral("Bound_NoInZero"), QStringLiteral("True"));
    setRow(QStringLiteral("Bound_NO_Len"), QStringLiteral("70000"));
    setRow(QStringLiteral("Procedue_NO_Len"), QStringLiteral("9"));
    Options options;
    options.setCompanyName(QStringLiteral("Old"));
    options.setProcedue_NO_Len(4);
    try {
        options.ReadOptions();
        FAIL() << "no overflow";
    } catch (const ComError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::Overflow);
        EXPECT_TRUE(error.source().endsWith(QStringLiteral(" --> ReadOptions[18]")))
            << error.source().toStdString();
        EXPECT_FALSE(error.source().contains(QStringLiteral("ReadOptionsByRecordset")));
    }
    EXPECT_EQ(options.CompanyName(), QStringLiteral("New"));
    EXPECT_TRUE(options.Bound_NoInZero());
    EXPECT_EQ(options.Procedue_NO_Len(), 4);
}

// With the table dropped, the query itself fails before any option is assigned, so the values set
// beforehand survive.
TEST_F(OptionsTest, FailingQueryChangesNoOption) {
    m_db->execute(QStringLiteral("DROP TABLE Options"));
    Options options;
    options.setCompanyName(QStringLiteral("Old"));
    options.setProcedue_Property(7);
    try {
        options.ReadOptions();
        FAIL() << "no error";
    } catch (const ComError& error) {
        EXPECT_NE(error.number(), 0);
        EXPECT_TRUE(error.source().endsWith(QStringLiteral(" --> ReadOptions[2]")))
            << error.source().toStdString();
    }
    EXPECT_EQ(options.CompanyName(), QStringLiteral("Old"));
    EXPECT_EQ(options.Procedue_Property(), 7);
}

TEST_F(OptionsTest, ErrorWhileReadingARowChainsBothProcedures) {
    // A table with a Value column in place of Data lets the query run but makes reading a row
    // fail. The source therefore chains the inner procedure before ReadOptions.
    m_db->execute(QStringLiteral("DROP TABLE Options"));
    m_db->execute(QStringLiteral("CREATE TABLE Options (Name NVARCHAR(50), Value NVARCHAR(255))"));
    m_db->execute(QStringLiteral("INSERT INTO Options (Name, Value) VALUES ('CompanyName', 'x')"));
    try {
        Options().ReadOptions();
        FAIL() << "no error";
    } catch (const ComError& error) {
        EXPECT_TRUE(
            error.source().endsWith(QStringLiteral(" --> ReadOptionsByRecordset[1] --> ReadOptions[3]")))
            << error.source().toStdString();
    }
}

// Round trip through a real save. CompanyName is stored with its blanks and quotes exactly but
// trimmed on reading. ZoneCode is stored under Zone. ParRyll_AddJO is never written, so 48 rows
// result from the 49 option properties.
TEST_F(OptionsTest, SavedOptionsReadBackUnchanged) {
    setRow(QStringLiteral("CompanyName"), QStringLiteral("before"));
    Options saved;
    saved.ReadOptions();
    fillOptions(saved);
    saved.setCompanyName(QStringLiteral("  O'Brien's 'Garments'  "));
    saved.setPoByPlanNoByBillPer(12.5);
    saved.setPAcceptMorePer(100);
    saved.setParRyll_AddJO(5);
    saved.SaveOptions();

    EXPECT_EQ(dataOf(QStringLiteral("CompanyName")), QStringList{QStringLiteral("  O'Brien's 'Garments'  ")});
    EXPECT_EQ(dataOf(QStringLiteral("PoByPlanNoByBillPer")), QStringList{QStringLiteral("12.5")});
    EXPECT_EQ(dataOf(QStringLiteral("PAcceptMorePer")), QStringList{QStringLiteral("100")});
    EXPECT_EQ(dataOf(QStringLiteral("POAlarm")), QStringList{QStringLiteral("True")});
    EXPECT_EQ(dataOf(QStringLiteral("Zone")), QStringList{saved.ZoneCode()});
    EXPECT_TRUE(dataOf(QStringLiteral("ZoneCode")).isEmpty());
    EXPECT_TRUE(dataOf(QStringLiteral("ParRyll_AddJO")).isEmpty());
    EXPECT_EQ(rowCount(), 48);

    Options loaded;
    loaded.ReadOptions();
    const QMetaObject& meta = Options::staticMetaObject;
    for (int i = firstOption(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const QByteArray name = property.name();
        if (name == "ParRyll_AddJO") {
            EXPECT_EQ(loaded.ParRyll_AddJO(), 0);
        } else if (name == "Procedue_Property") {
            // fillOptions stores a negative value here, and reading turns any such value into 1,
            // as in the conversion cases.
            EXPECT_EQ(loaded.Procedue_Property(), 1); // the clamp of a stored -7 - i
        } else if (name == "CompanyName") {
            EXPECT_EQ(loaded.CompanyName(), QStringLiteral("O'Brien's 'Garments'"));
        } else {
            EXPECT_EQ(property.read(&loaded), property.read(&saved)) << name.constData();
        }
    }
    // Setting ParRyll_AddJO to 5 did not take: the object still reports -1, while a fresh read
    // gave 0.
    EXPECT_EQ(saved.ParRyll_AddJO(), -1);
}

TEST_F(OptionsTest, SaveWritesInOrderAndStopsAtAFailure) {
    // Routes DataTools creation to the recording stub, so SaveOptions writes only into the static
    // list.
    HostContext::instance().setServiceFactory(std::make_unique<RecordingFactory>());
    Options options;
    options.ReadOptions();
    options.setPAcceptByBill(true);
    options.setPAcceptMorePer(7.25);
    options.setMSendByBill(false);
    options.setMSendMorePer(-3);
    options.setBound_NO_Len(-12);
    options.SaveOptions();

    const auto& writes = RecordingDataTools::writes;
    // Writes follow a fixed order of 48 names. Bools are written as True/False, and numbers as
    // their shortest text (7.25, -3, -12).
    ASSERT_EQ(writes.size(), 48);
    EXPECT_EQ(writes.at(0).first, QStringLiteral("CompanyName"));
    EXPECT_EQ(writes.at(3).first, QStringLiteral("Zone"));
    EXPECT_EQ(writes.at(15), qMakePair(QStringLiteral("Bound_NO_Len"), QStringLiteral("-12")));
    EXPECT_EQ(writes.at(40), qMakePair(QStringLiteral("PAcceptByBill"), QStringLiteral("True")));
    EXPECT_EQ(writes.at(41), qMakePair(QStringLiteral("MSendByBill"), QStringLiteral("False")));
    EXPECT_EQ(writes.at(42), qMakePair(QStringLiteral("PAcceptMorePer"), QStringLiteral("7.25")));
    EXPECT_EQ(writes.at(43), qMakePair(QStringLiteral("MSendMorePer"), QStringLiteral("-3")));
    EXPECT_EQ(writes.at(47).first, QStringLiteral("PAcceptFecthPlanPrice"));

    RecordingDataTools::writes.clear();
    // PrintNum1 is the fifth write, so four writes are recorded before the throw.
    RecordingDataTools::failAt = QStringLiteral("PrintNum1");
    try {
        options.SaveOptions();
        FAIL() << "no error";
    } catch (const ComError& error) {
        EXPECT_EQ(error.number(), -2147217900);
        EXPECT_EQ(error.description(), QStringLiteral("disk full"));
        // The stub's number and description pass through unchanged, and SaveOptions is appended to
        // the provider's source.
        EXPECT_EQ(error.source(), QStringLiteral("Provider --> SaveOptions[5]"));
    }
    EXPECT_EQ(RecordingDataTools::writes.size(), 4);
}

TEST_F(OptionsTest, SaveWithoutDataToolsWritesNothing) {
    // No ReadOptions has run, so HostContext has no DataTools. Saving fails with ObjectNotSet and
    // the table stays empty.
    Options options;
    options.setCompanyName(QStringLiteral("x"));
    try {
        options.SaveOptions();
        FAIL() << "no error";
    } catch (const ComError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::ObjectNotSet);
        EXPECT_TRUE(error.source().endsWith(QStringLiteral("SaveOptions[1]")))
            << error.source().toStdString();
    }
    EXPECT_EQ(rowCount(), 0);
}

// Drives Options through Qt's meta-object. Operator writes through to HostContext, Language is
// kept, and Connect exposes the fixture's connection. ReadOptions and SaveOptions are invokable by
// name. setProperty on ParRyll_AddJO reports success, yet the value stays -1.
TEST_F(OptionsTest, DrivenByName) {
    setRow(QStringLiteral("Procedue_NO_Len"), QStringLiteral("6"));
    Options options;
    EXPECT_TRUE(options.setProperty("Operator", QStringLiteral("007")));
    EXPECT_TRUE(options.setProperty("Language", QVariant::fromValue<qint16>(2)));
    EXPECT_EQ(HostContext::instance().Operator, QStringLiteral("007"));
    EXPECT_EQ(options.property("Language").value<qint16>(), 2);
    EXPECT_EQ(options.property("Connect").value<QObject*>(), m_db);

    ASSERT_TRUE(QMetaObject::invokeMethod(&options, "ReadOptions"));
    EXPECT_EQ(options.property("Procedue_NO_Len").value<qint16>(), 6);
    EXPECT_TRUE(options.setProperty("ParRyll_AddJO", QVariant::fromValue<qint16>(5)));
    EXPECT_EQ(options.property("ParRyll_AddJO").value<qint16>(), -1);
    EXPECT_TRUE(options.setProperty("ZoneCode", QStringLiteral("A1")));
    ASSERT_TRUE(QMetaObject::invokeMethod(&options, "SaveOptions"));
    EXPECT_EQ(dataOf(QStringLiteral("Zone")), QStringList{QStringLiteral("A1")});
    // Pins the number of option properties at 49, one more than the rows SaveOptions writes.
    EXPECT_EQ(Options::staticMetaObject.propertyCount() - firstOption(), 49);
}

} // namespace
} // namespace qensys
