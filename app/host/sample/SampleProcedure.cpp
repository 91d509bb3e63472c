#include "sample/SampleProcedure.h"

#include <utility>
#include <vector>

namespace qensys::sample {

namespace {

struct Entry {
    QString name;
    SqliteConnection::Procedure body;
};

// Filled by static objects of other files: a function-local list is constructed before the first
// of them adds to it, whatever the order of static initialisation.
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

} // namespace

SampleProcedure::SampleProcedure(const QString& name, SqliteConnection::Procedure body) {
    entries().push_back({name, std::move(body)});
}

void SampleProcedure::registerAll(SqliteConnection& connection) {
    for (const Entry& entry : entries()) {
        connection.registerProcedure(entry.name, entry.body);
    }
}

} // namespace qensys::sample
