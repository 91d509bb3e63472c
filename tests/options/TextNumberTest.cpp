/*
 * Pins down the TextNumber helpers. numberOf reads the number at the start of a text, and
 * integerOf rounds half to even into 16 bits and raises an Overflow ComError outside that range.
 * isNumber needs the whole trimmed text to be a number, and formatDouble writes at most fifteen
 * significant digits. keepsDigits tells whether a text survives being read and written back. The
 * round-trip tests tie formatDouble and numberOf together.
 */
#include "shell/TextNumber.h"

#include "platform/error/ComError.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace qensys {
namespace {

TEST(TextNumber, NumberOfReadsTheNumberAtTheStart) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"12ab", 12},
        {"  12.5", 12.5},
        {"-3.25x", -3.25},
        {"+7", 7},
        {".5", 0.5},
        {"5.", 5},
        {"1.2.3", 1.2},
        {"1e3", 1000},
        {"2.5E-1", 0.25},
        {"1e", 1},
        {"1e+", 1},
        {"0.0001", 0.0001},
        {"1e-400", 0},
        {"12,5", 12},
        {"１２", 0},
        // Blanks, tabs and line feeds are passed over anywhere; other spaces and CR end the number
        // inside it, and are trimmed at its ends as the whole-text check trims them.
        {"- 5", -5},
        {"1 2", 12},
        {" 1 2 . 5", 12.5},
        {"\t 42", 42},
        {"4\n2", 42},
        {"1 e 3", 1000},
        {"\xC2\xA0"
         "12",
         12},
        {"1\xC2\xA0"
         "2",
         1},
        {"\xE3\x80\x80"
         "12\xE3\x80\x80",
         12},
        {"\xE3\x80\x80-"
         "12.5",
         -12.5},
        {"1\r2", 1},
        {"\r\n7\r\n", 7},
    };
    for (const auto& c : cases) {
        // Worked cases: "1.2.3" stops at the second point and gives 1.2, while "1e" and "1e+"
        // ignore the incomplete exponent and give 1. "1e-400" falls to 0 and full-width digits are
        // not read, giving 0. "1 2" skips the blank and gives 12, while a CR ends "1\r2" at 1.
        EXPECT_DOUBLE_EQ(TextNumber::numberOf(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(TextNumber, IntegerOfRoundsHalfToEven) {
    const struct {
        const char* text;
        qint16 value;
    } cases[] = {
        {"2.5", 2},       {"3.5", 4},         {"-2.5", -2},       {"0.5", 0},
        {"1.5", 2},       {"2.51", 3},        {"7abc", 7},        {"", 0},
        {"32767", 32767}, {"-32768", -32768}, {"32767.4", 32767}, {"-32768.5", -32768},
    };
    for (const auto& c : cases) {
        // Half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0, while 2.51 is
        // above half and gives 3. -32768.5 rounds to the even -32768, which is still in range.
        EXPECT_EQ(TextNumber::integerOf(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(TextNumber, IntegerOutsideSixteenBitsAndHugeNumbersOverflow) {
    // "32767.5" rounds to 32768 and "-32768.6" rounds to -32769, both outside 16 bits; "1e400" is
    // beyond the double range.
    for (const char* text : {"70000", "32767.5", "-32769", "-32768.6", "1e400"}) {
        try {
            TextNumber::integerOf(QString::fromLatin1(text));
            ADD_FAILURE() << text << " did not overflow";
        } catch (const ComError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::Overflow) << text;
        }
    }
    // numberOf itself raises on a magnitude beyond the double range, whereas "1e-400" only gives
    // 0.
    EXPECT_THROW(TextNumber::numberOf(QStringLiteral("-1e400")), ComError);
}

TEST(TextNumber, IsNumberWantsTheWholeText) {
    for (const char* text : {"12", " 12.5 ", "-1", "+.5", "1e3", "5."}) {
        EXPECT_TRUE(TextNumber::isNumber(QString::fromLatin1(text))) << text;
    }
    for (const char* text : {"", " ", "12ab", "1 2", "1e", ".", "-", "abc", "1,5"}) {
        // "1 2" is refused even though numberOf reads it as 12; a lone ".", "-" or an incomplete
        // exponent is refused too.
        EXPECT_FALSE(TextNumber::isNumber(QString::fromLatin1(text))) << text;
    }
}

TEST(TextNumber, FormatDoubleWritesUpToFifteenSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {100, "100"},
        {12.5, "12.5"},
        {0, "0"},
        {-0.0, "0"},
        {-3.75, "-3.75"},
        {0.05, "0.05"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e20, "1.5E+20"},
        {2.5e-16, "2.5E-16"},
        {99.99999999999999, "100"},
        {std::numeric_limits<double>::max(), "1.79769313486231E+308"},
    };
    for (const auto& c : cases) {
        // 123456789012345 has fifteen digits and is written out in full, while 1e15 would need
        // sixteen and switches to E notation. 0.1 + 0.2 rounds to "0.3" and 99.99999999999999
        // rounds to "100". -0.0 loses its sign.
        EXPECT_EQ(TextNumber::formatDouble(c.value), QString::fromLatin1(c.text)) << c.text;
    }
}

TEST(TextNumber, FormattedDoublesReadBackUnchanged) {
    using limits = std::numeric_limits<double>;
    for (double value : {12.5, 0.001, 99.99, -150.0, 1.0 / 7, 1234.5678, limits::max(), -limits::max(),
                         std::nextafter(limits::max(), 0.0), 1.7976931348623e308, limits::min(),
                         limits::denorm_min(), -limits::denorm_min()}) {
        const QString text = TextNumber::formatDouble(value);
        double read = 0;
        // Values at the edge of the double range must read back without raising an overflow.
        ASSERT_NO_THROW(read = TextNumber::numberOf(text)) << text.toStdString();
        // The text is stable after one trip, even where fifteen digits cannot hold every bit of
        // the double.
        EXPECT_EQ(TextNumber::formatDouble(read), text);
        // The allowed error is relative, 1e-14 of the value, because fifteen digits may round the
        // last bits away.
        EXPECT_LE(std::abs(read - value), std::abs(value) * 1e-14) << text.toStdString();
    }
    // A value written with up to 15 digits comes back as the very same double.
    for (double value : {12.5, 0.1, 99.99, 1.7976931348623e308, 123456789012345.0}) {
        EXPECT_EQ(TextNumber::numberOf(TextNumber::formatDouble(value)), value);
    }
}

TEST(TextNumber, KeepsDigitsWhenTheWrittenBackNumberIsTheSame) {
    for (const char* text : {"12.5", "12.50", " 100 ", "0.05", "-0", "1e2", "123456789012345", "abc", "",
                             "99.9999999999999", "1.5E+20"}) {
        // "12.50" and " 100 " write back to the same number, so they count as keeping their
        // digits.
        EXPECT_TRUE(TextNumber::keepsDigits(QString::fromLatin1(text))) << text;
    }
    for (const char* text :
         {"12345678901234567", "0.1000000000000000055", "1234567890123456", "1e-400", "-99.99999999999999"}) {
        // Seventeen or sixteen significant digits exceed what formatDouble writes, "1e-400" reads
        // as 0, and "-99.99999999999999" writes back as -100.
        EXPECT_FALSE(TextNumber::keepsDigits(QString::fromLatin1(text))) << text;
    }
}

} // namespace
} // namespace qensys
