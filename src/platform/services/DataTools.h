#pragma once

#include "platform/services/ServiceComponent.h"

namespace qensys {

class DataTools : public ServiceComponent {
public:
    // Value of resultField in the row whose keyField equals keyValue, as stored; "" when no
    // row matches. The user table ([Right]) is the one the component looks up.
    virtual QString LookupField(const QString& keyField, const QString& keyValue, const QString& resultField,
                                const QString& fourth);
    // Caption of a work-ticket attribute in the given language; "" for an unknown number.
    virtual QString AttributeCaption(qint16 number, qint16 language);
    // Stores value in the Data column of the Options rows named name (letter case and trailing
    // blanks aside), creating the row when missing. Each row is found through an index on Name
    // and updated by its exact name. The value travels as a parameter. flag is left as it is.
    virtual void WriteOption(const QString& name, const QString& value, qint16& flag);
};

} // namespace qensys
