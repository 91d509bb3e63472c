#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QtGlobal>

class QFormLayout;

namespace qensys::host {

class HostSession;

// The host's main window: what it is connected to, and the menu 系统维护 with one entry per
// dialog code of the component.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    struct MenuEntry {
        qint32 code;
        QString caption;
    };
    // Every code of trelSystemType with its dialog's caption, in menu order.
    static QList<MenuEntry> menuEntries();

    explicit HostWindow(HostSession& session, QWidget* parent = nullptr);

private:
    void addInfoRow(QFormLayout& form, const QString& label, const QString& value);

    HostSession& m_session;
};

} // namespace qensys::host
