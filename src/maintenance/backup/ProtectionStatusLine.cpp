/*
 * A label showing the host database's protection status. refresh builds the status from
 * HostContext's application folder and connection at the clock's time. show writes the sentence,
 * lists the reasons one per line in the tooltip and colours the text by level. Any exception while
 * gathering is shown as an Unknown status.
 */
#include "maintenance/backup/ProtectionStatusLine.h"

#include "platform/error/ComError.h"
#include "shell/HostContext.h"

using namespace Qt::StringLiterals;

namespace qensys {

ProtectionStatusLine::ProtectionStatusLine(QWidget* parent)
    : QLabel(parent), m_clock([] { return QDateTime::currentDateTime(); }) {
    setObjectName(u"LblProtectionStatus"_s);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void ProtectionStatusLine::setClock(Clock clock) {
    m_clock = std::move(clock);
    // Refreshes at once, so the new clock shows immediately.
    refresh();
}

QColor ProtectionStatusLine::colourOf(ProtectionStatus::Level level) {
    switch (level) {
    case ProtectionStatus::Level::Normal:
        return {0, 128, 0};
    case ProtectionStatus::Level::Warning:
        return {192, 96, 0};
    case ProtectionStatus::Level::Critical:
        return {Qt::red};
    case ProtectionStatus::Level::Unknown:
        // Unknown, and any value outside these cases, falls through to dark grey.
        break;
    }
    return {Qt::darkGray};
}

void ProtectionStatusLine::refresh() {
    try {
        const HostContext& context = HostContext::instance();
        const Connection& connection = context.requireConnection();
        // The identity carries DBName and the location, with its first member default-built.
        show(ProtectionStatus::of(context.AppPath, connection.backend(), connection.location(),
                                  {{}, context.DBName, connection.location()}, m_clock()));
    } catch (...) {
        // Every exception is caught; the description from pendingError becomes the reason for
        // Unknown.
        show(ProtectionStatus::unknown(pendingError().description()));
    }
}

void ProtectionStatusLine::show(const ProtectionStatus& status) {
    setText(u"保护状态: "_s + status.sentence());
    setToolTip(status.reasons().join(u'\n'));
    QPalette colour = palette();
    colour.setColor(QPalette::WindowText, colourOf(status.level()));
    setPalette(colour);
}

} // namespace qensys
