#pragma once

#include <sql.h>

namespace qensys::OdbcCalls {

// The two calls of unixODBC that the connection makes on the handles of Qt's ODBC driver. They are
// looked up in the library that driver loaded, so that a program which never opens an ODBC
// connection (the command line on the embedded database) does not load unixODBC at its start.
// SQL_ERROR when the library cannot be found.
SQLRETURN getInfo(SQLHDBC connection, SQLUSMALLINT info, SQLPOINTER value, SQLSMALLINT size,
                  SQLSMALLINT* length);
SQLRETURN setStatementAttribute(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value,
                                SQLINTEGER length);

} // namespace qensys::OdbcCalls
