/*
 * Small factories for the settings form's controls. Each builder creates the widget with its
 * parent and caption, then passes it through named with the caller's name. edit and ellipsisButton
 * also fix width and behaviour. row packs widgets into a horizontal layout.
 */
#include "options/SettingsWidgets.h"

#include "platform/ui/WidgetBuilding.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qensys::settingswidgets {

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    return named(new QLabel(text, parent), name);
}

// A width of zero or less leaves the width to the layout. Any positive width is fixed.
QLineEdit* edit(QWidget* parent, const QString& name, const QString& text, bool readOnly, int width) {
    auto* box = named(new QLineEdit(text, parent), name);
    box->setReadOnly(readOnly);
    if (width > 0) {
        box->setFixedWidth(width);
    }
    return box;
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QCheckBox(caption, parent), name);
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QRadioButton(caption, parent), name);
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QGroupBox(caption, parent), name);
}

QPushButton* ellipsisButton(QWidget* parent, const QString& name) {
    auto* button = named(new QPushButton(QStringLiteral("..."), parent), name);
    button->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    button->setFixedWidth(24);
    // Without this, the button would become the dialog's default whenever it had the focus, and
    // Enter would press it.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(4);
    for (QWidget* widget : widgets) {
        layout->addWidget(widget);
    }
    // The trailing stretch takes the spare width, so the widgets stay packed at the left with 4
    // pixels between them.
    layout->addStretch();
    return layout;
}

} // namespace qensys::settingswidgets
