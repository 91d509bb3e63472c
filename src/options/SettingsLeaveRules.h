#pragma once

#include <QObject>

class QDialog;
class QKeyEvent;
class QWidget;

namespace qensys {

class SettingsForm;

// What the settings form's boxes do as the focus leaves them: the zone code is trimmed and
// upper-cased and, longer than three characters, keeps the focus; the delivery days are held to
// their spinner's range; alarm days outside theirs become 0. The zone box takes only the characters
// a code may hold, and a button pressed by its access key leaves the focused box first.
class SettingsLeaveRules : public QObject {
    Q_OBJECT

public:
    SettingsLeaveRules(QDialog& dialog, const SettingsForm& form) : m_dialog(dialog), m_form(form) {}

    // Starts watching the zone box, the dialog's buttons and the focus moves; once the form is built.
    void watch();
    // The leave rule of the box holding the focus; false when the box keeps the focus.
    bool leaveFocusedBox();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    // The leave rule of box, when it has one; false when the box keeps the focus.
    bool leaveBox(QWidget* box);
    bool validateZone();
    void leaveDeliDate();
    void leaveDays();
    bool filterZoneKey(QKeyEvent* event);

    QDialog& m_dialog;
    const SettingsForm& m_form;
    bool m_forwardingKey = false;
    // The zone box has just refused to let the focus go; the press that tried is ignored.
    bool m_leaveRefused = false;
};

} // namespace qensys
