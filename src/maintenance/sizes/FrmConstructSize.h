#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

namespace qensys {

// Rebuilds the size columns of the tables listed in ConstructSize; closes after one run.
class FrmConstructSize : public QDialog {
    Q_OBJECT
public:
    explicit FrmConstructSize(QWidget* parent = nullptr);

private:
    void ConstructSizeFields();
    void advanceProgress();

    QPushButton* CmdOK;
    QPushButton* CmdExit;
    QProgressBar* ProgressBar1;
};

} // namespace qensys
