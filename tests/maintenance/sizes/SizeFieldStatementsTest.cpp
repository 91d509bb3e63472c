/*
 * Pins the exact text that SizeFieldStatements::rebuild produces from a table name and a data
 * type, with one parameterised case per row. An empty or blank type drops the @sDataType argument.
 * A blank table name yields an empty statement. A closing bracket inside a value comes out
 * doubled.
 */
#include "maintenance/sizes/SizeFieldStatements.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace qensys {
namespace {

struct StatementCase {
    const char* tableName;
    const char* dataType;
    const char* statement;
    // Prints only the expected statement, so gtest names a failing case by the text it should have
    // produced.
    friend void PrintTo(const StatementCase& c, std::ostream* out) { *out << c.statement; }
};

class SizeFieldStatementTest : public ::testing::TestWithParam<StatementCase> {};

// Each row is passed as UTF-8, and the whole statement must match, including the space before each
// closing bracket and the trailing space.
TEST_P(SizeFieldStatementTest, BuildsTheCallAsTheRowGivesIt) {
    const StatementCase& c = GetParam();
    EXPECT_EQ(SizeFieldStatements::rebuild(QString::fromUtf8(c.tableName), QString::fromUtf8(c.dataType)),
              QString::fromUtf8(c.statement));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SizeFieldStatementTest,
    ::testing::Values(
        StatementCase{"Orders", "int",
                      "EXECUTE P_AddSizeFieldsForTrel @sTableName =[Orders ] ,@sDataType = [int ] "},
        StatementCase{"Orders", "", "EXECUTE P_AddSizeFieldsForTrel @sTableName =[Orders ] "},
        StatementCase{"Orders", "   ", "EXECUTE P_AddSizeFieldsForTrel @sTableName =[Orders ] "},
        // Untrimmed values go in as they are.
        StatementCase{" Orders ", " int",
                      "EXECUTE P_AddSizeFieldsForTrel @sTableName =[ Orders  ] ,@sDataType = [ int ] "},
        // A closing bracket in a value cannot end the argument early.
        StatementCase{"Odd]; DROP TABLE DictSize--", "int]",
                      "EXECUTE P_AddSizeFieldsForTrel @sTableName =[Odd]]; DROP TABLE DictSize-- ] "
                      ",@sDataType = [int]] ] "},
        StatementCase{"", "int", ""}, StatementCase{"  ", "int", ""}));

} // namespace
} // namespace qensys
