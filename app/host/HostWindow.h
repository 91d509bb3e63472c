#pragma once

#include <QMainWindow>
#include <QString>

class QFormLayout;
class QMenu;
class QPixmap;

namespace qensys::host {

class HostSession;

// The host's main window: what it is connected to, and the menu 系统维护 with one entry per
// dialog code of the component.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(HostSession& session, QWidget* parent = nullptr);

    // The window as it looks with the menu 系统维护 dropped down (for the screenshot mode).
    QPixmap grabWithSystemMenuOpen();

private:
    void addInfoRow(QFormLayout& form, const QString& label, const QString& value);

    HostSession& m_session;
    QMenu* m_systemMenu = nullptr;
};

} // namespace qensys::host
