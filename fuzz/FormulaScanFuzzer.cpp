// Any formula is scanned without fault, and what the arithmetic check lets through cannot end the
// test statement or open a literal.
#include "FuzzCheck.h"
#include "options/FormulaScan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qensys;
    const QString formula = fuzz::textOf(data, size);
    const std::optional<QString> expression = FormulaScan::testExpression(formula);
    // The formula itself goes to the check too: a host may test any expression.
    for (const QString& candidate : {expression.value_or(QString()), formula}) {
        if (!FormulaScan::isArithmetic(candidate)) {
            continue;
        }
        for (const QChar c : {u';', u'\'', u'"', u'[', u']', u'`'}) {
            fuzz::check(!candidate.contains(c), "an arithmetic expression holds no separator or quote",
                        candidate);
        }
        fuzz::check(FormulaScan::testQuery(candidate).startsWith(QStringLiteral("SELECT ")),
                    "the test query is one SELECT", candidate);
    }
    return 0;
}
