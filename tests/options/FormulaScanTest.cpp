/*
 * Tests the three static FormulaScan helpers in the order a formula passes through them.
 * testExpression turns a typed formula into a sample expression or refuses it. isArithmetic
 * decides whether that expression may go to the database. testQuery wraps it in a SELECT. The
 * tables pin exact outputs, so a change to any rule shows up as a listed case.
 */
#include "options/FormulaScan.h"

#include <gtest/gtest.h>

namespace qensys {
namespace {

// Formulas as typed; nullptr where the scan refuses.
TEST(FormulaScan, TestExpressionOfEachFormula) {
    // Each row gives a formula and its exact expected expression. For example, 1+5[计件工资] becomes
    // 0+50 and 2*[计件工资] becomes 0*0.
    const struct {
        const char* formula;
        const char* expression;
    } cases[] = {
        {"[基本工资]*1.5", "0*1.5"},
        {"2*[计件工资]", "0*0"},
        {"+[计件工资]", "+0"},
        {"[基本工资]/[计件工资]", "0/0"},
        {"(10)/[计件工资]", "(10)/0"},
        {"1+5[计件工资]", "0+50"},
        {"[基本工资]+ 1", "0+ 1"},
        {"[基本工资]*", "0*"},
        {"[很长的工资项目名称]-[x]^2", "0-0^2"},
        {"[a]+abc", "0+abc"},
        {"12+[基本工资]", nullptr},
        {"[基本工资] + 1", nullptr},
        {"[基本工资][计件工资]", nullptr},
        {"[基本工资]5", nullptr},
        {"[基本工资", nullptr},
        {"[", nullptr},
        {"[a]+[b", nullptr},
        {"  ", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> expression = FormulaScan::testExpression(QString::fromUtf8(c.formula));
        // A refused row must return no value at all; an empty string would not pass.
        if (c.expression == nullptr) {
            EXPECT_FALSE(expression.has_value()) << c.formula;
        } else {
            // A refusal on an accepted row shows as <refused>, so the failure message names the
            // mismatch instead of throwing from value().
            EXPECT_EQ(expression.value_or(QStringLiteral("<refused>")), QString::fromUtf8(c.expression))
                << c.formula;
        }
    }
}

TEST(FormulaScan, OnlyArithmeticReachesTheDatabase) {
    // Accepted cases include exponents, CR/LF, dangling operators, an unbalanced parenthesis and
    // the listed functions in any letter case. isArithmetic does not check that an expression
    // would evaluate.
    for (const char* expression :
         {"0*1.5", "(10)/0", "0+ 1", "0*", "(0+1", "+ABS(-2)*ROUND (0, 2)", "1.5E3+2e-2", "0+\r\n1", "0+1--",
          "0/*", "0^3", "+ceiling(0.5)+Floor(1)+power(2,3)+sqrt(4)+sign(-1)+exp(0)+log10(1)+pi()"}) {
        EXPECT_TRUE(FormulaScan::isArithmetic(QString::fromLatin1(expression))) << expression;
    }
    for (const char* expression :
         {"+1; DELETE FROM Options", "+1 DELETE FROM Options OUTPUT deleted.Name", "+abc", "+'x'",
          "+@@VERSION", "0+1E5DROP", "+\x01", "0=0", "+N'x'", "0+#t",
          // Only the listed functions: no second statement, no probing, no other database work.
          "+1 select(1)", "+1 SELECT (1)", "+1 waitfor(1)", "+randomblob(1000000000)", "+sqlite_version()",
          "+db_name()", "+object_id(1)", "+log(2)", "+absx(1)", "+abs", "+square(2)"}) {
        EXPECT_FALSE(FormulaScan::isArithmetic(QString::fromLatin1(expression))) << expression;
    }
}

TEST(FormulaScan, TestQueryWrapsTheExpression) {
    // The wrapped expression is followed by " As [Formula] " with a trailing space.
    EXPECT_EQ(FormulaScan::testQuery(QStringLiteral("0*1.5")), QStringLiteral("SELECT 0*1.5 As [Formula] "));
}

} // namespace
} // namespace qensys
