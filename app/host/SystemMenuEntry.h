#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qensys::host {

// One entry of the host's menu 系统维护: a dialog code of the component and the entry's text, with
// its access key ("系统设置(&O)").
struct SystemMenuEntry {
    qint32 code;
    QString caption;

    // Every code of trelSystemType, in menu order.
    static QList<SystemMenuEntry> all();
};

} // namespace qensys::host
