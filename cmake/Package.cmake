# A Debian 12 package of everything cmake --install puts in place: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qensys)
set(CPACK_PACKAGE_VENDOR "QenSystemForTrel63")
set(CPACK_PACKAGE_CONTACT "QenSystemForTrel63 maintainers <maintainers@qensys.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "system-maintenance component of a garment production system")
set(CPACK_PACKAGE_DESCRIPTION
    "QenSystemForTrel63 is the system-maintenance component of a production and
materials management application for garment manufacturers: dialogs that edit
the system options, back up and restore the database (now or on a schedule),
clear business data, rebuild size columns, open report templates and change a
password, on SQL Server through ODBC or an embedded SQLite database.
.
This package holds the component, the logic library it shares with the command
line qensys (for scripts and cron, without a display), the demo host
qensys-host with a sample database, and the headers, CMake and pkg-config files
to build a host.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Stripped programs and libraries; their debug symbols go into qensys-dbgsym (a .ddeb beside the
# package), found by build id.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/RepairDebugPackage.cmake)
# The changelog installed into the package names the version it describes.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^qensys \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "cmake/debian/changelog begins with \"${changelog_head}\": add an entry for "
        "version ${PROJECT_VERSION} on top.")
endif()
# The Qt libraries the programs link, the SQL drivers Qt loads as plugins (SQLite for the embedded
# database, ODBC for SQL Server), the font that renders the Chinese texts and Qt's own Chinese
# texts (the standard buttons).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libstdc++6 (>= 12), libqt6core6 (>= 6.4.2), libqt6gui6 (>= 6.4.2), \
libqt6widgets6 (>= 6.4.2), libqt6sql6 (>= 6.4.2), libqt6sql6-sqlite (>= 6.4.2), libqt6sql6-odbc (>= 6.4.2), \
libsqlite3-0 (>= 3.40), libssl3, libodbc2, fonts-wqy-microhei, qt6-translations-l10n")
# A desktop session needs Qt's window-system plugins, SQL Server the FreeTDS ODBC driver, and a
# scheduled backup without systemd user sessions cron.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, tdsodbc, odbcinst, cron")
# Building a host against the installed files.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-base-dev, cmake, pkg-config")
include(CPack)
