#pragma once

#include <QString>

namespace qensys::test {

// Damages a database file as a failing disk does: every byte of one page (counted from 1)
// overwritten. Damage to a page of one table leaves the rest of the database answering queries.
void overwritePage(const QString& databaseFile, int page);

} // namespace qensys::test
