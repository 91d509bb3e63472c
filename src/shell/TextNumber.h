#pragma once

#include <QString>

namespace qensys::TextNumber {

// The decimal number at the start of text: blanks skipped, optional sign, digits, at most one
// "." and an optional exponent; 0 when the text does not start with a number.
double numberOf(const QString& text);

// numberOf rounded half to even; raises an overflow ComError outside the 16-bit range.
qint16 integerOf(const QString& text);

// Whether the whole text (blanks around it aside) is a number.
bool isNumber(const QString& text);

// A double as the component writes it: up to 15 significant digits, no trailing zeros, no
// point for a whole number.
QString formatDouble(double value);

} // namespace qensys::TextNumber
