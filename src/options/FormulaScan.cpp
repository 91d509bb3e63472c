#include "options/FormulaScan.h"

#include <QStringList>
#include <algorithm>

namespace qensys::FormulaScan {

std::optional<QString> testExpression(const QString& formula) {
    const QString operators = QStringLiteral("(*+-/^)");
    QString expression;
    // Whatever follows an operator counts as operator-like until the next item: the flag is
    // only cleared by an item. That lets "1+5[x]" through and refuses "12+[x]" and "[x] + 1".
    bool previousOperator = true;
    bool currentOperator = false;
    const qsizetype length = formula.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = formula.at(i);
        if (c == u'[') {
            currentOperator = false;
            i = formula.indexOf(u']', i + 1);
            if (i < 0) {
                return std::nullopt;
            }
        } else if (operators.contains(c)) {
            currentOperator = true;
        }
        if (!previousOperator && !currentOperator) {
            return std::nullopt;
        }
        expression += currentOperator ? QString(c) : QStringLiteral("0");
        previousOperator = currentOperator;
    }
    return expression;
}

namespace {

// Functions that SQL Server and the embedded database both have with the same meaning (LOG is
// not one: it is the natural logarithm on the server and base 10 on the embedded database).
bool isArithmeticFunction(QStringView word) {
    static const QStringList functions = {
        QStringLiteral("ABS"),   QStringLiteral("CEILING"), QStringLiteral("FLOOR"), QStringLiteral("ROUND"),
        QStringLiteral("POWER"), QStringLiteral("SQRT"),    QStringLiteral("SIGN"),  QStringLiteral("EXP"),
        QStringLiteral("LOG10"), QStringLiteral("PI"),
    };
    return std::any_of(functions.cbegin(), functions.cend(),
                       [word](const QString& name) { return word.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

bool isArithmetic(const QString& expression) {
    const QString allowed = QStringLiteral("0123456789.,()*+-/^");
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    const qsizetype length = expression.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = expression.at(i);
        if (allowed.contains(c) || c.isSpace()) {
            ++i;
            continue;
        }
        if (!c.isLetter() && c != u'_') {
            return false;
        }
        const qsizetype start = i;
        while (i < length && isWordChar(expression.at(i))) {
            ++i;
        }
        const QStringView word = QStringView(expression).mid(start, i - start);
        // The exponent of a number such as 1.5E3 or 2E+3.
        const bool afterNumber =
            start > 0 && (expression.at(start - 1).isDigit() || expression.at(start - 1) == u'.');
        bool exponent = afterNumber && (word.front() == u'e' || word.front() == u'E');
        for (qsizetype k = 1; exponent && k < word.size(); ++k) {
            exponent = word.at(k) >= u'0' && word.at(k) <= u'9';
        }
        if (exponent) {
            continue;
        }
        // Any other word must name one of the arithmetic functions, followed by its arguments.
        if (!isArithmeticFunction(word)) {
            return false;
        }
        qsizetype next = i;
        while (next < length && expression.at(next).isSpace()) {
            ++next;
        }
        if (next >= length || expression.at(next) != u'(') {
            return false;
        }
    }
    return true;
}

QString testQuery(const QString& expression) {
    return QStringLiteral("SELECT ") + expression + QStringLiteral(" As [Formula] ");
}

} // namespace qensys::FormulaScan
