/*
 * Maps a tree key to a report code: group keys are tested first, then a fixed table of lower-case
 * template names is searched in order.
 */
#include "tools/ReportCodes.h"

#include "shell/TextNumber.h"

#include <array>
#include <utility>

namespace qensys {

namespace {

constexpr std::array<std::pair<const char*, qint32>, 23> TemplateCodes{{
    {"rptpo", 80},
    {"rptpoplan", 81},
    {"rptpaccept", 10},
    {"rptpback", 20},
    {"rptmoveout", 50},
    {"rptmovein", 60},
    {"rptmcheck", 110},
    {"rptmbalance", 70},
    {"rptmorder", 90},
    {"rptusher", 30},
    {"rptuback", 40},
    {"rptprod", 100},
    {"rptgmachcommand", 170},
    {"rptgmachsend", 180},
    {"rptgmachback", 190},
    {"rptbom", 200},
    {"rptcutcount", 150},
    {"rptmsend", 260},
    {"rptmsback", 270},
    {"rptmdelivery", 280},
    {"rptmdback", 290},
    {"rptgoodsb", 300},
    {"rptpurchaseb", 310},
}};

} // namespace

std::optional<qint32> ReportCodeOf(const QString& key) {
    const QString name = key.toLower();
    // This is checked before the table, so "R12" gives 0, while "rptpo" is not "r" plus a number
    // and goes to the table.
    if (name.startsWith(QLatin1Char('r')) && TextNumber::isNumber(name.mid(1))) {
        return 0;
    }
    for (const auto& [templateName, code] : TemplateCodes) {
        // The key was lower-cased, so "RptBOM" matches "rptbom" and gives 200.
        if (name == QLatin1String(templateName)) {
            return code;
        }
    }
    return std::nullopt;
}

} // namespace qensys
