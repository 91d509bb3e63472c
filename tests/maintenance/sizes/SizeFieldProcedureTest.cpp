#include "ComponentTest.h"
#include "QtPrinters.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"

namespace qensys::test {
namespace {

class SizeFieldProcedureTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        // Orders starts with two size columns holding 5 and 6, so a conversion that lost or
        // altered data would change their sum from 11.
        connection().execute(QStringLiteral("CREATE TABLE Orders (OrderNo int, Size1 int, Size2 int)"));
        connection().execute(QStringLiteral("INSERT INTO Orders VALUES (7, 5, 6)"));
        // Three size rows. The first test expects Size1 to Size3 afterwards: the two existing
        // columns are converted and one is added.
        connection().execute(QStringLiteral("INSERT INTO DictSize (SizeNo, DisplayIndex, Posted) VALUES "
                                            "('S', 1, 0), ('M', 2, 0), ('L', 3, 0)"));
    }

    QStringList columns() {
        Recordset rs = connection().execute(
            QStringLiteral("SELECT name || ' ' || type AS C FROM pragma_table_info('Orders')"));
        QStringList names;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            names.append(rs.text(QStringLiteral("C")).toLower());
        }
        return names;
    }
};

TEST_F(SizeFieldProcedureTest, AddsMissingSizeColumnsAndConvertsOthersKeepingTheirValues) {
    connection().execute(QStringLiteral(
        "EXECUTE P_AddSizeFieldsForTrel @sTableName =[Orders ] ,@sDataType = [decimal(18,2) ] "));
    EXPECT_EQ(columns(), QStringList({"orderno int", "size1 decimal(18,2)", "size2 decimal(18,2)",
                                      "size3 decimal(18,2)"}));
    // 5 + 6 = 11 shows that the converted columns kept their values.
    EXPECT_EQ(connection()
                  .execute(QStringLiteral("SELECT Size1 + Size2 AS T FROM Orders"))
                  .text(QStringLiteral("T")),
              QStringLiteral("11"));
}

TEST_F(SizeFieldProcedureTest, RefusesAMissingTableOrAMalformedTypeAndChangesNothing) {
    // Schema snapshot used to show that none of the three refused calls altered Orders.
    const QStringList before = columns();
    for (const char* call :
         {"EXECUTE P_AddSizeFieldsForTrel @sTableName =[Nowhere ] ",
          "EXECUTE P_AddSizeFieldsForTrel @sTableName =[Orders ] ,@sDataType = [int DEFAULT 1 ] ",
          "EXECUTE P_AddSizeFieldsForTrel @sTableName =[Orders ] ,@sDataType = [int); "
          "DROP TABLE DictSize; -- ] "}) {
        EXPECT_THROW(connection().execute(QString::fromUtf8(call)), ComError) << call;
    }
    EXPECT_EQ(columns(), before);
    // DictSize must still exist with its rows after the call that puts a DROP TABLE inside the
    // type argument.
    EXPECT_FALSE(connection().execute(QStringLiteral("SELECT * FROM DictSize")).isEmpty());
}

} // namespace
} // namespace qensys::test
