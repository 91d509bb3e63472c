/*
 * Builds a read-only table of string rows, from which one whole row can be selected, with OK and
 * Cancel buttons, then reads back the fields of the current row. pick shows the dialog through
 * UiServices::showModal, so a replaced modal runner drives this same dialog. currentFields reads
 * whatever row is current once the dialog has closed accepted.
 */
#include "platform/ui/PickerDialog.h"

#include "platform/ui/UiServices.h"
#include "platform/ui/WidgetBuilding.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qensys {

PickerDialog::PickerDialog(const QString& name, const QString& title, const QStringList& headers,
                           const QList<QStringList>& rows, QWidget* parent)
    : QDialog(parent),
      m_list(new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(headers.size()), this)) {
    setObjectName(name);
    setWindowTitle(title);
    setModal(true);

    m_list->setObjectName(QStringLiteral("List"));
    m_list->setHorizontalHeaderLabels(headers);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList& fields = rows.at(row);
        // Fields beyond the header count are dropped, and a short row leaves cells without items,
        // which currentFields reads back as empty strings.
        for (int column = 0; column < fields.size() && column < headers.size(); ++column) {
            m_list->setItem(row, column, new QTableWidgetItem(fields.at(column)));
        }
    }
    // Selecting the first row lets a plain OK pick it; with no rows there is no current row and
    // pick returns an empty list.
    if (!rows.isEmpty()) {
        m_list->selectRow(0);
    }
    m_list->resizeColumnsToContents();

    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消(&Q)"), this);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked row is selected first so that currentFields reads it once the dialog is
    // accepted.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int /*column*/) {
        m_list->selectRow(row);
        accept();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(rightAlignedRow({ok, cancel}));
    resize(420, 320);
}

QStringList PickerDialog::currentFields() const {
    const int row = m_list->currentRow();
    QStringList fields;
    if (row < 0) {
        return fields;
    }
    // One entry per column, so a current row always yields as many fields as there are headers.
    for (int column = 0; column < m_list->columnCount(); ++column) {
        const QTableWidgetItem* item = m_list->item(row, column);
        fields.append(item ? item->text() : QString());
    }
    return fields;
}

QStringList PickerDialog::pick() {
    if (UiServices::showModal(*this) != QDialog::Accepted) {
        return {};
    }
    return currentFields();
}

} // namespace qensys
