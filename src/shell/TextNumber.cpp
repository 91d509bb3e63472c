#include "shell/TextNumber.h"

#include "platform/error/ComError.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace qensys::TextNumber {

namespace {

const QString kSource = QStringLiteral("QenSystemForTrel63");

[[noreturn]] void raiseOverflow() {
    throw ComError(ErrorNumber::Overflow, QStringLiteral("Overflow"), kSource);
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Blanks, tabs and line feeds are passed over wherever they stand in a number; any other
// character (a no-break or ideographic space too) ends it inside the text.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

QString withoutBlanks(QString text) {
    text.removeIf(isBlank);
    return text;
}

// The number written at the very start of text, as the characters std::from_chars reads, and
// where it ended.
struct Scan {
    std::string chars; // sign, digits, point, exponent; empty when no number starts the text
    qsizetype end = 0; // index just after the number
    // Where the point and the first significant digit stand among the digits, and the written
    // exponent: the magnitude of a value that from_chars cannot hold.
    qsizetype pointAt = 0;
    qsizetype firstNonZero = -1;
    int exponent = 0;
};

Scan scan(const QString& text) {
    Scan result;
    qsizetype i = 0;
    const qsizetype n = text.size();
    std::string chars;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        if (text.at(i) == u'-') {
            chars.push_back('-');
        }
        ++i;
    }
    bool point = false;
    qsizetype digits = 0;
    qsizetype pointAt = -1;
    qsizetype firstNonZero = -1;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            if (firstNonZero < 0 && c != u'0') {
                firstNonZero = digits;
            }
            chars.push_back(static_cast<char>(c.unicode()));
            ++digits;
        } else if (c == u'.' && !point) {
            point = true;
            pointAt = digits;
            chars.push_back('.');
        } else {
            break;
        }
    }
    if (digits == 0) {
        return result;
    }
    result.end = i;
    // An exponent counts only when digits follow the "E" and its sign.
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        bool negative = false;
        if (j < n && (text.at(j) == u'+' || text.at(j) == u'-')) {
            negative = text.at(j) == u'-';
            ++j;
        }
        if (j < n && isDigit(text.at(j))) {
            std::string exponent;
            long long value = 0;
            for (; j < n && isDigit(text.at(j)); ++j) {
                exponent.push_back(static_cast<char>(text.at(j).unicode()));
                value = std::min<long long>(value * 10 + text.at(j).digitValue(), 100000);
            }
            chars += negative ? "e-" : "e";
            chars += exponent;
            result.exponent = static_cast<int>(negative ? -value : value);
            result.end = j;
        }
    }
    result.chars = std::move(chars);
    result.pointAt = pointAt < 0 ? digits : pointAt;
    result.firstNonZero = firstNonZero;
    return result;
}

double valueOf(const Scan& s) {
    if (s.chars.empty() || s.firstNonZero < 0) {
        return 0.0;
    }
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(s.chars.data(), s.chars.data() + s.chars.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Decimal exponent of the leading digit: too large overflows, too small is zero.
        const qsizetype magnitude = s.pointAt - s.firstNonZero - 1 + s.exponent;
        if (magnitude >= 0) {
            raiseOverflow();
        }
        return 0.0;
    }
    return value;
}

// A decimal number as its significant digits and the decimal exponent of the first of them; zero
// has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    qsizetype magnitude = 0;
    bool operator==(const Decimal&) const = default;
};

Decimal decimalOf(const Scan& s) {
    if (s.firstNonZero < 0) {
        return {};
    }
    std::string digits;
    for (const char c : s.chars.substr(0, s.chars.find('e'))) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        }
    }
    digits.erase(0, static_cast<std::size_t>(s.firstNonZero));
    digits.erase(digits.find_last_not_of('0') + 1);
    return {s.chars.front() == '-', digits, s.pointAt - s.firstNonZero - 1 + s.exponent};
}

bool overflowsOnReading(const QString& scientific) {
    const QByteArray chars = scientific.toLatin1();
    double value = 0.0;
    return std::from_chars(chars.data(), chars.data() + chars.size(), value).ec ==
           std::errc::result_out_of_range;
}

} // namespace

double numberOf(const QString& text) {
    // The ends are trimmed as isNumber trims them, so a text it accepts never reads as 0.
    return valueOf(scan(withoutBlanks(text.trimmed())));
}

qint16 integerOf(const QString& text) {
    // The default rounding mode takes a half to the even neighbour.
    const double rounded = std::nearbyint(numberOf(text));
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max()) {
        raiseOverflow();
    }
    return static_cast<qint16>(rounded);
}

bool keepsDigits(const QString& text) {
    const Scan written = scan(withoutBlanks(text.trimmed()));
    if (written.chars.empty()) {
        return true;
    }
    return decimalOf(written) == decimalOf(scan(formatDouble(valueOf(written))));
}

bool isNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    const Scan s = scan(trimmed);
    return !s.chars.empty() && s.end == trimmed.size();
}

QString formatDouble(double value) {
    if (value == 0.0 || !std::isfinite(value)) {
        return value == 0.0 ? QStringLiteral("0") : QString::number(value);
    }
    // Round to 15 significant digits first, then lay the digits out.
    QString scientific = QString::number(value, 'e', 14); // [-]d.ddddddddddddddde[+-]xx
    if (overflowsOnReading(scientific)) {
        // Rounding up carried one of the largest doubles past the largest finite one: cut the
        // digits instead, so that the text reads back.
        const QString longer = QString::number(value, 'e', 16);
        const qsizetype e = longer.indexOf(u'e');
        scientific = longer.left(e - 2) + longer.mid(e);
    }
    const qsizetype e = scientific.indexOf(u'e');
    const bool negative = scientific.startsWith(u'-');
    QString digits = scientific.left(e).remove(u'-').remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0')) {
        digits.chop(1);
    }
    QString out;
    if (exponent >= 15 || exponent < -15) {
        out = digits.left(1);
        if (digits.size() > 1) {
            out += u'.' + digits.mid(1);
        }
        out += (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
               QString::number(std::abs(exponent)).rightJustified(2, u'0');
    } else if (exponent < 0) {
        out = QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    } else if (digits.size() <= exponent + 1) {
        out = digits + QString(exponent + 1 - digits.size(), u'0');
    } else {
        out = digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
    }
    return negative ? u'-' + out : out;
}

} // namespace qensys::TextNumber
