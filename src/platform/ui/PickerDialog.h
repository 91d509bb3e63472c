#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QTableWidget;

namespace qensys {

// A modal list to pick one row from: a table "List" with the given headers, "CmdOK" and
// "CmdCancel"; a double-click picks the row under the mouse.
class PickerDialog : public QDialog {
    Q_OBJECT
public:
    PickerDialog(const QString& name, const QString& title, const QStringList& headers,
                 const QList<QStringList>& rows, QWidget* parent = nullptr);

    // The fields of the current row, empty when there is none.
    QStringList currentFields() const;

    // Shows the list through the modal runner; the chosen row's fields, empty when cancelled.
    QStringList pick();

private:
    QTableWidget* m_list;
};

} // namespace qensys
