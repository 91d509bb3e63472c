#include "options/SettingsLeaveRules.h"

#include "options/SettingsForm.h"
#include "platform/error/ComError.h"
#include "platform/error/IgnoringErrors.h"
#include "platform/services/CommonFuncs.h"
#include "platform/services/CommonFuncsWidgets.h"
#include "platform/ui/MessageService.h"
#include "shell/SpinArrows.h"
#include "shell/TextNumber.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qensys {

void SettingsLeaveRules::watch() {
    connect(qApp, &QApplication::focusChanged, this, &SettingsLeaveRules::onFocusChanged);
    m_form.TxtZone->installEventFilter(this);
    for (QAbstractButton* button : m_dialog.findChildren<QAbstractButton*>()) {
        button->installEventFilter(this);
    }
}

bool SettingsLeaveRules::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_form.TxtZone) {
        if (event->type() == QEvent::FocusIn) {
            // After the click that brought the focus has placed the caret.
            QMetaObject::invokeMethod(
                this, [this] { CommonFuncs::SelectAllText(m_form.TxtZone); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::KeyPress && !m_forwardingKey) {
            return filterZoneKey(static_cast<QKeyEvent*>(event));
        }
    } else if (qobject_cast<QAbstractButton*>(watched) != nullptr) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The press moved the focus out of a box that refused to let it go: it clicks nothing.
            return m_leaveRefused;
        case QEvent::Shortcut:
            // An access key presses the button without the focus leaving the box first: cancel
            // closes as its click does, any other button first applies the box's leave rule.
            if (watched == m_form.CmdExit) {
                m_dialog.reject();
                return true;
            }
            return !leaveFocusedBox();
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool SettingsLeaveRules::filterZoneKey(QKeyEvent* event) {
    // Only typed characters: Tab, Esc, Enter, Delete and the arrows work as in any box.
    const QString text = event->text();
    if (text.isEmpty() || text.at(0).category() == QChar::Other_Control ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    QString kept;
    for (const QChar typed : text) {
        auto key = static_cast<qint16>(typed.unicode());
        CommonFuncs::FilterKey(key, true);
        if (key != 0) {
            kept.append(QChar(static_cast<char16_t>(key)));
        }
    }
    if (kept == text) {
        return false;
    }
    if (!kept.isEmpty()) {
        QKeyEvent changed(QEvent::KeyPress, event->key(), event->modifiers(), kept);
        const QScopedValueRollback<bool> forwarding(m_forwardingKey, true);
        QCoreApplication::sendEvent(m_form.TxtZone, &changed);
    }
    return true;
}

void SettingsLeaveRules::onFocusChanged(QWidget* old, QWidget* now) {
    // Only moves inside this dialog count as leaving a box; a message box or another window does not.
    if (now == nullptr || now->window() != &m_dialog) {
        return;
    }
    ignoringErrors([&] { leaveBox(old); });
}

bool SettingsLeaveRules::leaveBox(QWidget* box) {
    if (box == m_form.TxtZone) {
        return validateZone();
    }
    if (box == m_form.TxtDeliDate) {
        leaveDeliDate();
    } else if (box == m_form.TxtDays) {
        leaveDays();
    }
    return true;
}

bool SettingsLeaveRules::leaveFocusedBox() {
    return leaveBox(m_dialog.focusWidget());
}

bool SettingsLeaveRules::validateZone() {
    m_form.TxtZone->setText(m_form.TxtZone->text().trimmed().toUpper());
    if (m_form.TxtZone->text().size() <= 3) {
        return true;
    }
    m_form.TxtZone->setFocus(Qt::OtherFocusReason);
    // Shown once the click or key that moved the focus has been handled, so that no button is left
    // half pressed under the message box; until then that click is refused.
    m_leaveRefused = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_leaveRefused = false;
            Messages::critical(QStringLiteral("区域不超过3位!"), QStringLiteral("提示!"));
        },
        Qt::QueuedConnection);
    return false;
}

void SettingsLeaveRules::leaveDeliDate() {
    double days = 0;
    try {
        days = std::floor(TextNumber::numberOf(m_form.TxtDeliDate->text()));
    } catch (const ComError&) {
        // Too large to read: beyond the spinner's range on the side of its sign.
        const double beyond = std::numeric_limits<double>::infinity();
        days = m_form.TxtDeliDate->text().trimmed().startsWith(u'-') ? -beyond : beyond;
    }
    const double bounded =
        std::clamp(days, double(m_form.UpDeliDate->minimum()), double(m_form.UpDeliDate->maximum()));
    m_form.TxtDeliDate->setText(QString::number(static_cast<int>(bounded)));
}

void SettingsLeaveRules::leaveDays() {
    bool inRange = false;
    double days = 0;
    try {
        days = TextNumber::numberOf(m_form.TxtDays->text());
        inRange = days >= m_form.upPo->minimum() && days <= m_form.upPo->maximum();
    } catch (const ComError&) { // NOLINT(bugprone-empty-catch): too large to read is out of range
    }
    m_form.TxtDays->setText(inRange ? TextNumber::formatDouble(days) : QStringLiteral("0"));
}

} // namespace qensys
