/*
 * Reads the page size from bytes 16 and 17 of the SQLite header (high byte first), then fills one
 * whole page with a filler byte.
 */
#include "DamagedPage.h"

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

namespace qensys::test {

void overwritePage(const QString& databaseFile, int page) {
    QFile file(databaseFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(18);
    const int pageSize =
        (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
    // With 4096-byte pages, page 3 starts at byte 8192.
    file.seek(static_cast<qint64>(page - 1) * pageSize);
    file.write(QByteArray(pageSize, '\x5a'));
}

} // namespace qensys::test
