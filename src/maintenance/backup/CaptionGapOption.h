#pragma once

#include <QRadioButton>

namespace qensys {

// An option button whose caption has gaps of blanks that hold other controls ("每 [n] 月的第
// [d] 天"). The caption stays the button's text; the button draws only its mark, and the
// caption's pieces are shown as labels around the controls, where a click selects the option.
class CaptionGapOption : public QRadioButton {
    Q_OBJECT
public:
    explicit CaptionGapOption(const QString& caption, QWidget* parent = nullptr);

    // One row: the mark, then the caption's pieces with inGaps between them, then behind.
    QWidget* row(const QList<QWidget*>& inGaps, const QList<QWidget*>& behind);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qensys
