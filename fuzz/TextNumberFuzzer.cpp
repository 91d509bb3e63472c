// Reading and rendering numbers: what the component writes reads back as the number it wrote,
// and the integer of a text is its number rounded half to even, or an overflow error.
#include "FuzzCheck.h"
#include "platform/error/ComError.h"
#include "shell/TextNumber.h"

#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>

namespace {

using namespace qensys;

// The number read from text, or nothing when reading overflows.
std::optional<double> read(const QString& text) {
    // Any ComError other than Overflow aborts the run through fuzz::check; exceptions of other
    // types are not caught here.
    try {
        return TextNumber::numberOf(text);
    } catch (const ComError& error) {
        fuzz::check(error.number() == ErrorNumber::Overflow, "reading fails only with an overflow", text);
        return std::nullopt;
    }
}

void checkRendering(double value) {
    // Infinities and NaN are skipped, because the relative bound below cannot hold for them.
    if (!std::isfinite(value)) {
        return;
    }
    const QString text = TextNumber::formatDouble(value);
    fuzz::check(TextNumber::isNumber(text), "a rendered number is a number", text);
    const std::optional<double> back = read(text);
    fuzz::check(back.has_value(), "a rendered number reads back", text);
    // Fifteen significant digits are kept.
    fuzz::check(std::fabs(*back - value) <= 1e-14 * std::fabs(value), "rendering keeps 15 digits",
                QStringLiteral("%1 -> %2 -> %3").arg(value, 0, 'g', 17).arg(text).arg(*back, 0, 'g', 17));
    // The text must be a fixed point after one round trip: formatting the number read back
    // reproduces it exactly.
    fuzz::check(TextNumber::formatDouble(*back) == text, "rendering what was read back gives the same text",
                text);
}

// number is what read gave for the same text; integerOf must either agree with it rounded, or
// overflow exactly when that rounded value, or the reading itself, falls outside -32768 to 32767.
void checkInteger(const QString& text, std::optional<double> number) {
    try {
        const qint16 integer = TextNumber::integerOf(text);
        // nearbyint under the default rounding mode rounds half to even, so '2.5' must give 2 and
        // '3.5' must give 4.
        fuzz::check(number.has_value() && std::nearbyint(*number) == integer,
                    "the integer is the number rounded half to even", text);
    } catch (const ComError& error) {
        fuzz::check(error.number() == ErrorNumber::Overflow, "the integer fails only with an overflow", text);
        // A text whose reading overflowed, so number is empty, counts as outside the range.
        const bool outside = !number.has_value() ||
                             std::nearbyint(*number) < std::numeric_limits<qint16>::min() ||
                             std::nearbyint(*number) > std::numeric_limits<qint16>::max();
        fuzz::check(outside, "an overflow only outside the 16-bit range", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // One input byte picks the path: a raw double tests rendering alone, otherwise the rest is
    // read as text, rendered back when readable, and then checked as an integer.
    if (input.ConsumeBool()) {
        checkRendering(input.ConsumeFloatingPoint<double>());
        return 0;
    }
    const QString text = QString::fromStdString(input.ConsumeRemainingBytesAsString());
    const std::optional<double> number = read(text);
    if (number) {
        checkRendering(*number);
    }
    checkInteger(text, number);
    return 0;
}
