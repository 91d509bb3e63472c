#pragma once

#include <QObject>

class QWidget;

namespace qensys {

// Enter on a focused push button presses that button. A dialog's default button then takes
// Enter only while the focus is on something that is not a push button.
class FocusedButtonEnter : public QObject {
    Q_OBJECT
public:
    // Watches every push button of dialog; once per dialog, however often it is shown.
    static void install(QWidget& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusedButtonEnter(QWidget& dialog);
};

} // namespace qensys
