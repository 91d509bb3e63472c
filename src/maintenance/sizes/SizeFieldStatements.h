#pragma once

#include <QString>

namespace qensys {

// The statements of one size field construction run.
class SizeFieldStatements {
public:
    // The tables whose size columns are rebuilt.
    static QString listTables();

    // The call that rebuilds the size columns of tableName, with the data type when dataType is
    // not blank; "" for a blank tableName (the row is skipped). Both values go inside brackets
    // as they are, a ']' doubled.
    static QString rebuild(const QString& tableName, const QString& dataType);

    // Marks every size as posted once the tables are rebuilt.
    static QString postSizes();
};

} // namespace qensys
