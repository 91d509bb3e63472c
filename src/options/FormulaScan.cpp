#include "options/FormulaScan.h"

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

QString testQuery(const QString& expression) {
    return QStringLiteral("SELECT ") + expression + QStringLiteral(" As [Formula] ");
}

} // namespace qensys::FormulaScan
