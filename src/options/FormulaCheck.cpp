/*
 * Accepts a bonus formula by chaining the text scan, the arithmetic filter and a trial query on
 * the shared connection. The && order means the database is only reached by an expression that
 * both scans pass.
 */
#include "options/FormulaCheck.h"

#include "options/FormulaScan.h"
#include "platform/db/Connection.h"
#include "shell/HostContext.h"

namespace qensys::FormulaCheck {

namespace {

bool testQueryRuns(const QString& expression) {
    try {
        HostContext::instance().requireConnection().execute(FormulaScan::testQuery(expression));
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

bool accepts(const QString& formula) {
    if (formula.isEmpty()) {
        return true;
    }
    const std::optional<QString> expression = FormulaScan::testExpression(formula);
    return expression && FormulaScan::isArithmetic(*expression) && testQueryRuns(*expression);
}

QString refusal() {
    return QStringLiteral("公式错误,请检查!");
}

} // namespace qensys::FormulaCheck
