/*
 * Table-driven tests of two functions: DataInitPlan::conditionOf, which phrases a plan row's
 * deletion condition, and objectName, which bracket-quotes a possibly qualified table or column
 * name. Each case pairs an input with the exact expected text, so spacing counts as much as the
 * wording. The PrintTo friends give gtest a readable value for each case in its failure output.
 */
#include "maintenance/datainit/DataInitPlan.h"

#include "QtPrinters.h"
#include "platform/services/SqlIdentifier.h"

#include <gtest/gtest.h>

namespace qensys {
namespace {

// One plan row and the exact condition text expected for it.
struct ConditionCase {
    DataInitPlanRow row;
    const char* condition;
    friend void PrintTo(const ConditionCase& c, std::ostream* out) { *out << c.condition; }
};

// A fixture with no members of its own, needed only so TEST_P can take ConditionCase values.
class DataInitConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(DataInitConditionTest, PhrasesTheDeletionCondition) {
    // The expected text is compared in full, so trailing and doubled blanks matter.
    EXPECT_EQ(DataInitPlan::conditionOf(GetParam().row), QString::fromUtf8(GetParam().condition));
}

// Builds a DataInitPlanRow from four UTF-8 strings in the order table, main table, key and own
// condition.
DataInitPlanRow row(const char* table, const char* mainTable, const char* key, const char* where) {
    return {QString::fromUtf8(table), QString::fromUtf8(mainTable), QString::fromUtf8(key),
            QString::fromUtf8(where)};
}

// An empty or whitespace condition with no main table gives an empty condition. With a main table,
// the condition is a NOT IN subquery ending in a blank. A condition of the row's own is then added
// as " AND (...) ", which leaves two blanks before AND. The main table and key go through
// objectName, so a ] in them is doubled and stays inside the brackets.
INSTANTIATE_TEST_SUITE_P(
    Rows, DataInitConditionTest,
    ::testing::Values(
        ConditionCase{row("Orders", "", "", ""), ""}, ConditionCase{row("Orders", "", "", " \t "), ""},
        // The condition of a table cleared alone runs as written.
        ConditionCase{row("Wages", "", "", "Month < '2024-01'"), "Month < '2024-01'"},
        // A NULL key of the main table must not hide every other key.
        ConditionCase{row("Lines", "Orders", "JO_No", ""),
                      "[JO_No] NOT IN (SELECT [JO_No] FROM [Orders] WHERE [JO_No] IS NOT NULL) "},
        ConditionCase{row("Lines", "Orders", "JO_No", "Qty > 5"),
                      "[JO_No] NOT IN (SELECT [JO_No] FROM [Orders] WHERE [JO_No] IS NOT NULL) "
                      " AND (Qty > 5) "},
        ConditionCase{row("Lines", "dbo.Orders", "[JO No]", "  "),
                      "[JO No] NOT IN (SELECT [JO No] FROM [dbo].[Orders] WHERE [JO No] IS NOT NULL) "},
        // Names from the plan are identifiers, never SQL.
        ConditionCase{row("Lines", "Ord]ers", "Key]) OR (1=1", ""),
                      "[Key]]) OR (1=1] NOT IN (SELECT [Key]]) OR (1=1] FROM [Ord]]ers] WHERE "
                      "[Key]]) OR (1=1] IS NOT NULL) "}));

// A raw name and its quoted form.
struct NameCase {
    const char* name;
    const char* quoted;
    friend void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }
};

class ObjectNameTest : public ::testing::TestWithParam<NameCase> {};

// Compares objectName's output with the expected quoting.
TEST_P(ObjectNameTest, QuotesEachPartAndKeepsWhatIsAlreadyBracketed) {
    EXPECT_EQ(objectName(QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().quoted));
}

// Each dot-separated part is trimmed and bracketed. A part already in valid brackets, with inner ]
// doubled, is kept as written. Text that cannot be split into such parts is bracketed whole with
// every ] doubled. For example, "[a]b]" has an undoubled ] inside, so it becomes "[[a]]b]]]", and
// "a..b" has an empty part, so it stays one name.
INSTANTIATE_TEST_SUITE_P(
    Names, ObjectNameTest,
    ::testing::Values(NameCase{"Orders", "[Orders]"}, NameCase{"dbo.Orders", "[dbo].[Orders]"},
                      NameCase{" dbo . Orders ", "[dbo].[Orders]"},
                      NameCase{"[Order Detail]", "[Order Detail]"},
                      NameCase{"dbo.[Order.Detail]", "[dbo].[Order.Detail]"},
                      NameCase{"[a]]b].c", "[a]]b].[c]"}, NameCase{"订单 明细", "[订单 明细]"},
                      // Whatever cannot be read as parts stays one name, so it cannot end early.
                      NameCase{"[Orders]; DROP TABLE x --", "[[Orders]]; DROP TABLE x --]"},
                      NameCase{"[a]b]", "[[a]]b]]]"}, NameCase{"a..b", "[a..b]"},
                      NameCase{"x] FROM y; --", "[x]] FROM y; --]"}));

} // namespace
} // namespace qensys
