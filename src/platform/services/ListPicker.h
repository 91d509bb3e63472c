#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace qensys {

class Connection;

// A modal list of the rows of a query; the chosen row comes back as its fields joined by ";".
class ListPicker {
public:
    virtual ~ListPicker() = default;

    QString FormCaption;
    QPointer<Connection> My_CON;
    QString SQLString;
    QString ReturnString;

    // mode 1: modal. Runs SQLString on My_CON, shows the rows and sets ReturnString ("" when
    // the user closed the list without a choice).
    virtual void Show(int mode);
};

} // namespace qensys
