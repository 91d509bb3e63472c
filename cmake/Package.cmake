# A Debian 12 package of everything cmake --install puts in place: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qensys)
set(CPACK_PACKAGE_VENDOR "QenSystemForTrel63")
set(CPACK_PACKAGE_CONTACT "QenSystemForTrel63 maintainers <maintainers@qensys.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "System maintenance component of the garment production and materials system, with a demo host")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The Qt libraries the programs link, the SQL drivers Qt loads as plugins (SQLite for the embedded
# database, ODBC for SQL Server), the font that renders the Chinese texts and Qt's own Chinese
# texts (the standard buttons).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libstdc++6 (>= 12), libqt6core6 (>= 6.4.2), libqt6gui6 (>= 6.4.2), \
libqt6widgets6 (>= 6.4.2), libqt6sql6 (>= 6.4.2), libqt6sql6-sqlite (>= 6.4.2), libqt6sql6-odbc (>= 6.4.2), \
libsqlite3-0 (>= 3.40), libodbc2, fonts-wqy-microhei, qt6-translations-l10n")
# A desktop session needs Qt's window-system plugins, SQL Server the FreeTDS ODBC driver, and a
# scheduled backup without systemd user sessions cron.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, tdsodbc, odbcinst, cron")
# Building a host against the installed files.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-base-dev, cmake, pkg-config")
include(CPack)
