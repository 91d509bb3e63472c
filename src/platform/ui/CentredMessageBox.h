#pragma once

#include <QMessageBox>

namespace qensys {

// A message box centred on the window it belongs to and kept wholly within the screen. Qt's own
// placement shifts a box by a guessed frame and, without a parent, centres it on the screen.
class CentredMessageBox : public QMessageBox {
    Q_OBJECT
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace qensys
