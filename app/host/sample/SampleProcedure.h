#pragma once

#include "platform/db/SqliteConnection.h"

#include <QString>

namespace qensys::sample {

// One stored procedure of the host database, run in C++ by the embedded backend. Each
// procedure lives in its own file of this folder and adds itself with a static object:
//
//     const sample::SampleProcedure addSizeFields(u"P_AddSizeFieldsForTrel"_s, &runAddSizeFields);
//
// registerProcedures() hands every procedure added this way to a connection.
class SampleProcedure {
public:
    SampleProcedure(const QString& name, SqliteConnection::Procedure body);

    // Registers every sample procedure on the connection.
    static void registerAll(SqliteConnection& connection);
};

} // namespace qensys::sample
