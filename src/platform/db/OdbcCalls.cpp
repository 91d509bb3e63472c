#include "platform/db/OdbcCalls.h"

#include <dlfcn.h>

namespace qensys::OdbcCalls {

namespace {

// unixODBC, the driver manager that Debian's Qt ODBC driver links (already loaded by then).
void* driverManager() {
    static void* const library = dlopen("libodbc.so.2", RTLD_NOW);
    return library;
}

// The function name of the driver manager, or nullptr.
template <typename Function> Function lookUp(const char* name) {
    void* library = driverManager();
    return library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

// What a call reports when the driver manager cannot be found.
constexpr auto NotFound = static_cast<SQLRETURN>(SQL_ERROR);

} // namespace

SQLRETURN getInfo(SQLHDBC connection, SQLUSMALLINT info, SQLPOINTER value, SQLSMALLINT size,
                  SQLSMALLINT* length) {
    static const auto call = lookUp<decltype(&SQLGetInfo)>("SQLGetInfo");
    return call != nullptr ? call(connection, info, value, size, length) : NotFound;
}

SQLRETURN setStatementAttribute(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value,
                                SQLINTEGER length) {
    static const auto call = lookUp<decltype(&SQLSetStmtAttr)>("SQLSetStmtAttr");
    return call != nullptr ? call(statement, attribute, value, length) : NotFound;
}

} // namespace qensys::OdbcCalls
