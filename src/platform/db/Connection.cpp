/*
 * Walks a held Recordset row by row through one reusable RowView. Also holds the busy wait that
 * newly constructed connections start with.
 */
#include "platform/db/Connection.h"

namespace qensys {

namespace {

class HeldRow : public RowView {
public:
    explicit HeldRow(const Recordset& rows) : m_rows(rows) {}

    const QStringList& columns() const override { return m_rows.columns(); }
    QVariant value(int column) const override { return m_rows.rows().at(m_row).at(column); }
    void moveTo(qsizetype row) { m_row = row; }

private:
    const Recordset& m_rows;
    qsizetype m_row = 0;
};

} // namespace

void Connection::forEachRow(const QString& sql, const RowVisitor& visit) {
    visitRows(execute(sql), visit);
}

// Each Connection reads this in its member initializer, so a change affects only connections
// constructed afterwards.
int Connection::s_defaultBusyWait = 30;

void Connection::setDefaultBusyWait(int seconds) {
    s_defaultBusyWait = seconds;
}

void Connection::visitRows(const Recordset& rows, const RowVisitor& visit) {
    HeldRow row(rows);
    for (qsizetype i = 0; i < rows.rows().size(); ++i) {
        row.moveTo(i);
        // A visitor that returns false ends the walk early.
        if (!visit(row)) {
            return;
        }
    }
}

} // namespace qensys
