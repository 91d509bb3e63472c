/*
 * Builds the host's main window from the session. The menu holds one action per SystemMenuEntry,
 * each calling showSystem with its code. The body shows a header with Options' CompanyName and
 * read-only rows from System's properties, and a permanent status-bar label shows the protection
 * state. watchProtection checks at once and then hourly; each check refreshes that label and may,
 * through ProtectionReminder, raise the daily critical box.
 */
#include "HostWindow.h"

#include "HostSession.h"
#include "ProtectionReminder.h"
#include "SystemMenuEntry.h"
#include "maintenance/backup/ProtectionStatusLine.h"
#include "platform/error/IgnoringErrors.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qensys::host {

using namespace Qt::StringLiterals;

HostWindow::HostWindow(HostSession& session, QWidget* parent) : QMainWindow(parent), m_session(session) {
    setObjectName(u"HostWindow"_s);
    setWindowTitle(u"服装生产物料管理系统 - 演示宿主"_s);

    QMenu* fileMenu = menuBar()->addMenu(u"文件(&F)"_s);
    fileMenu->addAction(u"退出(&X)"_s, this, &QWidget::close);
    m_systemMenu = menuBar()->addMenu(u"系统维护(&S)"_s);
    m_systemMenu->setObjectName(u"MnuSystem"_s);
    // Each action's object name carries its code, e.g. code 50 gives "MnuSystem_50"; the lambda
    // captures the code by value.
    for (const SystemMenuEntry& entry : SystemMenuEntry::all()) {
        QAction* action = m_systemMenu->addAction(u"%1 (%2)"_s.arg(entry.caption).arg(entry.code));
        action->setObjectName(u"MnuSystem_%1"_s.arg(entry.code));
        connect(action, &QAction::triggered, this, [this, code = entry.code] { m_session.showSystem(code); });
    }

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    // CompanyName is read once here; the header does not follow later changes.
    auto* company = new QLabel(m_session.options().property("CompanyName").toString(), central);
    company->setObjectName(u"LblCompany"_s);
    QFont companyFont = company->font();
    companyFont.setPointSize(companyFont.pointSize() + 6);
    companyFont.setBold(true);
    company->setFont(companyFont);
    layout->addWidget(company);

    auto* form = new QFormLayout;
    QObject& system = m_session.system();
    addInfoRow(*form, u"数据库:"_s, m_session.databaseLabel());
    addInfoRow(*form, u"操作员:"_s, system.property("Operator").toString());
    addInfoRow(*form, u"应用文件夹:"_s, system.property("AppPath").toString());
    // SoftType is an integer property shown as its decimal text, e.g. 6 gives "6".
    addInfoRow(*form, u"产品类型:"_s, system.property("SoftType").toString());
    layout->addLayout(form);
    auto* hint = new QLabel(u"请从菜单「系统维护」打开各项维护功能。"_s, central);
    layout->addWidget(hint);
    layout->addStretch();
    setCentralWidget(central);
    statusBar()->showMessage(u"就绪"_s);
    m_protection = new QLabel(this);
    m_protection->setObjectName(u"LblProtectionStatus"_s);
    statusBar()->addPermanentWidget(m_protection);
    // The label is filled during construction, so the first protection query happens before
    // watchProtection is called.
    showProtection();
    resize(640, 300);
}

QVariantMap HostWindow::showProtection() {
    QVariantMap state = m_session.protectionState();
    m_protection->setText(state.value(u"sentence"_s).toString());
    m_protection->setToolTip(state.value(u"reasons"_s).toStringList().join(u'\n'));
    QPalette colour = m_protection->palette();
    // The numeric code is cast straight to ProtectionStatus::Level to pick the label's text
    // colour.
    colour.setColor(QPalette::WindowText, ProtectionStatusLine::colourOf(static_cast<ProtectionStatus::Level>(
                                              state.value(u"code"_s).toInt())));
    m_protection->setPalette(colour);
    return state;
}

void HostWindow::watchProtection() {
    checkProtection();
    // Parented to the window, so the timer goes with it; the first check has already run, and
    // later ones follow every hour.
    auto* hourly = new QTimer(this);
    connect(hourly, &QTimer::timeout, this, &HostWindow::checkProtection);
    hourly->start(std::chrono::hours(1));
}

void HostWindow::checkProtection() {
    // Not while a dialog works on the database (a backup keeps its events flowing): the next
    // hour's check comes soon enough.
    if (QApplication::activeModalWidget() != nullptr) {
        return;
    }
    // The refresh and reminder run inside ignoringErrors, which wraps everything a timer-driven
    // check does.
    ignoringErrors([this] {
        const QVariantMap state = showProtection();
        // The reminder's date is kept per database label in qensys-host.ini in the host's data
        // folder, so each database is reminded separately.
        const ProtectionReminder reminder(HostSession::dataFolder() + u"qensys-host.ini"_s,
                                          m_session.databaseLabel());
        // due() both tests and records today's date, so the box appears at most once a day per
        // database, even across restarts.
        if (reminder.due(state, QDate::currentDate())) {
            Messages::critical(state.value(u"sentence"_s).toString(), ReminderTitle);
        }
    });
}

void HostWindow::addInfoRow(QFormLayout& form, const QString& label, const QString& value) {
    // Created without a parent; addRow places it in the form's widget.
    auto* field = new QLabel(value);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form.addRow(label, field);
}

// The menu is never opened: its own grab is painted onto the window's grab below its title.
// adjustSize() first gives the unshown menu its full size.
QPixmap HostWindow::grabWithSystemMenuOpen() {
    QPixmap shot = grab();
    m_systemMenu->adjustSize();
    // actionGeometry is in menu-bar coordinates; mapTo turns the title's bottom-left into window
    // coordinates, where the menu would drop down.
    const QRect title = menuBar()->actionGeometry(m_systemMenu->menuAction());
    QPainter painter(&shot);
    painter.drawPixmap(menuBar()->mapTo(this, title.bottomLeft()), m_systemMenu->grab());
    return shot;
}

} // namespace qensys::host
