/*
 * Table-driven tests of DataInitPlan::conditionOf. It turns one deletion-plan row (table, main
 * table, key column, where text) into the WHERE text used to delete from that table. Each case
 * pairs a row with the exact expected string, spaces included.
 */
#include "maintenance/DataInitPlan.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace qensys {
namespace {

struct ConditionCase {
    DataInitPlanRow row;
    const char* condition;
    // Google Test finds this overload by argument lookup, so failure output shows the expected
    // condition instead of raw bytes.
    friend void PrintTo(const ConditionCase& c, std::ostream* out) { *out << c.condition; }
};

class DataInitConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(DataInitConditionTest, PhrasesTheDeletionCondition) {
    EXPECT_EQ(DataInitPlan::conditionOf(GetParam().row), QString::fromUtf8(GetParam().condition));
}

// The fields follow the order of DataInitPlanRow: table, main table, key column, where text.
DataInitPlanRow row(const char* table, const char* mainTable, const char* key, const char* where) {
    return {QString::fromUtf8(table), QString::fromUtf8(mainTable), QString::fromUtf8(key),
            QString::fromUtf8(where)};
}

// Traced: no main table and no where gives "". A main table gives "[key] NOT IN (SELECT [key] FROM
// [main]) ". A where is added after two spaces as "AND (where) ". A ']' inside a name is doubled,
// so "Ord]ers" stays the single identifier [Ord]]ers].
INSTANTIATE_TEST_SUITE_P(
    Rows, DataInitConditionTest,
    ::testing::Values(ConditionCase{row("Orders", "", "", ""), ""},
                      // The condition of a table cleared alone runs as written.
                      ConditionCase{row("Wages", "", "", "Month < '2024-01'"), "Month < '2024-01'"},
                      ConditionCase{row("Lines", "Orders", "JO_No", ""),
                                    "[JO_No] NOT IN (SELECT [JO_No] FROM [Orders]) "},
                      ConditionCase{row("Lines", "Orders", "JO_No", "Qty > 5"),
                                    "[JO_No] NOT IN (SELECT [JO_No] FROM [Orders])  AND (Qty > 5) "},
                      // Names from the plan are identifiers, never SQL.
                      ConditionCase{row("Lines", "Ord]ers", "Key]) OR (1=1", ""),
                                    "[Key]]) OR (1=1] NOT IN (SELECT [Key]]) OR (1=1] FROM [Ord]]ers]) "}));

} // namespace
} // namespace qensys
