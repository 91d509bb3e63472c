#pragma once

#include <QFrame>

namespace qensys {

// A line drawn on a form from (X1, Y1) to (X2, Y2), in twips of its parent's client area. It
// takes no input; its widget box follows the two ends. The form utilities know it by the type
// name "Line".
class LineControl : public QFrame {
    Q_OBJECT
    Q_CLASSINFO("TypeName", "Line")
    Q_PROPERTY(double X1 READ X1 WRITE setX1)
    Q_PROPERTY(double Y1 READ Y1 WRITE setY1)
    Q_PROPERTY(double X2 READ X2 WRITE setX2)
    Q_PROPERTY(double Y2 READ Y2 WRITE setY2)

public:
    explicit LineControl(QWidget* parent = nullptr);

    double X1() const { return m_x1; }
    double Y1() const { return m_y1; }
    double X2() const { return m_x2; }
    double Y2() const { return m_y2; }
    void setX1(double twips);
    void setY1(double twips);
    void setX2(double twips);
    void setY2(double twips);
    void setLine(double x1, double y1, double x2, double y2);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeBox();

    double m_x1 = 0;
    double m_y1 = 0;
    double m_x2 = 0;
    double m_y2 = 0;
};

} // namespace qensys
