#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace qensys {

// A pair of arrows attached to a text box: each click moves the number in the box by one,
// within the range, and writes it back as decimal text.
class SpinArrows : public QWidget {
    Q_OBJECT
public:
    SpinArrows(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    QLineEdit* buddy() const { return m_buddy; }

    void stepUp() { stepBy(1); }
    void stepDown() { stepBy(-1); }

    QSize sizeHint() const override;

private:
    void stepBy(int steps);

    QPointer<QLineEdit> m_buddy;
    int m_minimum;
    int m_maximum;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace qensys
