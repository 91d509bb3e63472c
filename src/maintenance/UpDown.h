#pragma once

#include <QAbstractSpinBox>

class QLineEdit;

namespace qensys {

// Up and down arrows that step the number in a buddy text box, which keeps any typed text.
class UpDown : public QAbstractSpinBox {
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    StepEnabled stepEnabled() const override;

private:
    int buddyValue() const;

    QLineEdit* m_buddy;
    int m_minimum;
    int m_maximum;
};

} // namespace qensys
