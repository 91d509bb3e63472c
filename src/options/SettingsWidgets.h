#pragma once

#include <QString>
#include <initializer_list>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// Builders of the settings form's controls, each named as tests and form utilities find it.
namespace qensys::settingswidgets {

QLabel* label(QWidget* parent, const QString& name, const QString& text);
QLineEdit* edit(QWidget* parent, const QString& name, const QString& text = {}, bool readOnly = false,
                int width = 0);
QCheckBox* check(QWidget* parent, const QString& name, const QString& caption);
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption);
QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption);
// The "..." buttons: bold 9-point Arial.
QPushButton* ellipsisButton(QWidget* parent, const QString& name);

// The tight margins of the controls inside a frame.
template <typename Layout> Layout* compact(Layout* layout) {
    layout->setContentsMargins(6, 0, 6, 2);
    layout->setSpacing(0);
    return layout;
}

// A row of widgets, left aligned.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets);

} // namespace qensys::settingswidgets
