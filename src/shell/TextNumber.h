#pragma once

#include <QString>

namespace qensys::TextNumber {

// The decimal number at the start of text: optional sign, digits, at most one "." and an
// optional exponent, with blanks, tabs and line feeds passed over anywhere ("- 1 2" is -12) and
// every white space trimmed at the ends as isNumber trims it; 0 when the text does not start
// with a number. Raises an overflow ComError beyond the doubles.
double numberOf(const QString& text);

// numberOf rounded half to even; raises an overflow ComError outside the 16-bit range.
qint16 integerOf(const QString& text);

// Whether the whole text (blanks around it aside) is a number.
bool isNumber(const QString& text);

// Whether the number at the start of text, written back by formatDouble, is the same decimal
// number: false when it has more significant digits than that keeps. Raises as numberOf does.
bool keepsDigits(const QString& text);

// A double as the component writes it: up to 15 significant digits, no trailing zeros, no
// point for a whole number. numberOf reads every such text back, the largest doubles included.
QString formatDouble(double value);

} // namespace qensys::TextNumber
