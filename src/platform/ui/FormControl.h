#pragma once

#include <QString>
#include <QVariant>

namespace qensys {

// One control of a form as the form utilities reach it: its type name and its properties by
// name ("Tag", "Top", "Left", "Height", "Width", "X2", ...; sizes in twips). Every access raises
// a ComError when the control is gone or has no such property, and the callers skip that step.
class FormControl {
public:
    virtual ~FormControl() = default;

    virtual QString typeName() const = 0;
    virtual QVariant property(const QString& name) const = 0;
    virtual void setProperty(const QString& name, const QVariant& value) = 0;
};

} // namespace qensys
