#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace qensys {

// The bonus formula editor: the user types a formula over salary items or inserts items from a
// list; OK accepts it only after the character scan and a test query on the connection. One
// instance is shared by every caller, so Formula and ClickOk carry over between uses.
class FrmFormula : public QDialog {
    Q_OBJECT
public:
    // The shared editor, created on first use and destroyed when the application ends or, for a
    // host that creates the component's objects through the class factory, when its last such
    // object is released.
    static FrmFormula& instance();
    ~FrmFormula() override;

    QString Formula() const { return m_formula; }
    void setFormula(const QString& formula) { m_formula = formula; }
    // True once OK closed the editor with an accepted formula, false after 返回.
    bool ClickOk() const { return m_clickOk; }

    // Loads the box from Formula, caret at the end, and shows the editor modally.
    int showModal();

    // Whether formula passes the scan and the test query; shows the refusal itself.
    bool CheckFormula(const QString& formula);

    // Field n (from 1) of the ";"-separated text, the first field when n is out of range.
    static QString GetListItem(const QString& text, int n);

    // The query of the item list: the three fixed items, then every SalaryPGM item.
    static QString itemListQuery();

private:
    FrmFormula();

    void CmdSelect_Click();
    void CmdOk_Click();
    void CmdExit_Click();
    void moveCaretToEnd();

    QString m_formula;
    bool m_clickOk = false;
    QPlainTextEdit* m_txtFormula = nullptr;
};

} // namespace qensys
