#pragma once

#include "platform/ui/FormControl.h"

#include <QObject>
#include <QPointer>

namespace qensys {

// A control of a Qt form. "Tag" is the dynamic property "Tag" (the empty text when unset);
// "Left", "Top", "Width" and "Height" are the widget's geometry in twips (15 per pixel) for any
// widget but a line; every other name is a Qt property of the object (a line's X1 to Y2). A
// geometry value that falls between pixels is remembered, so half steps add up exactly.
class WidgetFormControl : public FormControl {
public:
    explicit WidgetFormControl(QObject* object);

    QString typeName() const override;
    QVariant property(const QString& name) const override;
    void setProperty(const QString& name, const QVariant& value) override;

    // The type name of an object: its "TypeName" class info, else its class name without
    // namespace.
    static QString typeNameOf(const QObject& object);

private:
    QObject& object() const;
    QWidget* geometryWidget(const QString& name) const;

    QPointer<QObject> m_object;
};

} // namespace qensys
