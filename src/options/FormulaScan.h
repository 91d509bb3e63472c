#pragma once

#include <QString>
#include <optional>

namespace qensys::FormulaScan {

// The expression a bonus formula is tested with: every bracketed item becomes 0, an operator
// character and everything after it up to the next item is copied as typed, and a character
// that follows neither an operator nor the start is refused, as is an item without its "]".
// Nothing when the scan refuses the formula.
std::optional<QString> testExpression(const QString& formula);

// Whether a test expression holds only numbers, operators, parentheses, commas, blanks and
// calls of the arithmetic functions both databases have (ABS, CEILING, FLOOR, ROUND, POWER,
// SQRT, SIGN, EXP, LOG10, PI): anything that could end the test SELECT and start another
// statement (a ";", a quote, any other word, SELECT( included) or reach into the database is
// refused before it gets there.
bool isArithmetic(const QString& expression);

// The statement that lets the database judge a test expression.
QString testQuery(const QString& expression);

} // namespace qensys::FormulaScan
