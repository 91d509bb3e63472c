/*
 * Tests Recordset as a forward cursor over fixed columns and rows: moving, reaching the end,
 * finding by value, and reading fields. Columns are looked up without regard to case, a null field
 * reads as empty text, and bad access raises ComError with a number telling an unknown column from
 * a missing current row.
 */
#include "platform/db/Recordset.h"

#include "platform/error/ComError.h"

#include <gtest/gtest.h>

namespace qensys {
namespace {

// Three rows with a null in the second and "a" in two Name fields, so find's starting row decides
// which match is hit.
Recordset sample() {
    return {{QStringLiteral("Name"), QStringLiteral("Data")},
            {{QStringLiteral("a"), 1}, {QStringLiteral("b"), QVariant()}, {QStringLiteral("a"), 3}}};
}

TEST(Recordset, WalksRowsAndReadsNullAsEmptyText) {
    Recordset rows = sample();
    QStringList seen;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // Mixed-case column names still resolve; the null Data of row two adds nothing, giving "b"
        // on its own.
        seen << rows.text(QStringLiteral("NAME")) + rows.text(QStringLiteral("data"));
    }
    EXPECT_EQ(seen, QStringList({QStringLiteral("a1"), QStringLiteral("b"), QStringLiteral("a3")}));
    EXPECT_EQ(rows.columnIndex(QStringLiteral("dAtA")), 1);
    EXPECT_EQ(rows.columnIndex(QStringLiteral("missing")), -1);
}

TEST(Recordset, FindSearchesFromTheCurrentRowOnward) {
    Recordset rows = sample();
    ASSERT_TRUE(rows.find(QStringLiteral("Name"), QStringLiteral("a")));
    EXPECT_EQ(rows.position(), 0);
    rows.moveNext();
    // Starting from row 1 ("b"), find skips it and stops at row 2, where Data is 3; at row 0 it
    // matched the current row itself.
    ASSERT_TRUE(rows.find(QStringLiteral("Name"), QStringLiteral("a")));
    EXPECT_EQ(rows.text(QStringLiteral("Data")), QStringLiteral("3"));
    rows.moveNext();
    // Past the last "a" a failed find leaves the cursor at the end, not where the search began.
    EXPECT_FALSE(rows.find(QStringLiteral("Name"), QStringLiteral("a")));
    EXPECT_TRUE(rows.eof());
}

TEST(Recordset, FieldAccessWithoutCurrentRowOrUnknownColumnRaises) {
    Recordset rows = sample();
    try {
        (void)rows.text(QStringLiteral("Nope"));
        FAIL() << "unknown column read";
    } catch (const ComError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::ItemNotFound);
    }
    // find checks its column before searching, so an unknown name raises instead of returning
    // false.
    EXPECT_THROW((void)rows.find(QStringLiteral("Nope"), QString()), ComError);
    Recordset empty({QStringLiteral("Name")}, {});
    EXPECT_TRUE(empty.eof());
    try {
        (void)empty.text(QStringLiteral("Name"));
        FAIL() << "read at the end of the set";
    } catch (const ComError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::NoCurrentRow);
    }
    // Moving past the end raises rather than staying at the end silently.
    EXPECT_THROW(empty.moveNext(), ComError);
}

} // namespace
} // namespace qensys
