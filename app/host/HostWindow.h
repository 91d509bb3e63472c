#pragma once

#include <QMainWindow>
#include <QString>
#include <QVariantMap>

class QFormLayout;
class QLabel;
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
    // Checks the database's protection now and every hour: the status bar shows it, and while it
    // is 严重 a message box says so once a day.
    void watchProtection();
    static inline const QString ReminderTitle = QStringLiteral("数据保护");

private:
    void addInfoRow(QFormLayout& form, const QString& label, const QString& value);
    // Shows the protection state in the status bar and returns it.
    QVariantMap showProtection();
    void checkProtection();

    HostSession& m_session;
    QMenu* m_systemMenu = nullptr;
    QLabel* m_protection = nullptr;
};

} // namespace qensys::host
