# Installed layout: the component, the demo host and the report stand-in share one private folder
# (the host loads the library beside itself and links the report program from there); bin/ holds
# links to the programs, include/ the headers a host needs, and CMake and pkg-config files find them.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QENSYS_INSTALL_COMPONENTDIR ${CMAKE_INSTALL_LIBDIR}/qensys)
set(QENSYS_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/QenSystemForTrel63)
set(QENSYS_INSTALL_HEADERDIR ${CMAKE_INSTALL_INCLUDEDIR}/QenSystemForTrel63)
# The documents in the package's own folder.
set(QENSYS_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/qensys)
# Where pkg-config looks for this architecture, also when it builds for another one.
set(QENSYS_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT CMAKE_INSTALL_LIBDIR MATCHES "/${CMAKE_LIBRARY_ARCHITECTURE}$")
    set(QENSYS_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig)
endif()
file(RELATIVE_PATH QENSYS_PKGCONFIG_TO_PREFIX /${QENSYS_INSTALL_PKGCONFIGDIR} /)
string(REGEX REPLACE "/$" "" QENSYS_PKGCONFIG_TO_PREFIX ${QENSYS_PKGCONFIG_TO_PREFIX})

# The component and the logic library it, the command line and a host's connection classes share.
install(TARGETS QenSystemForTrel63 qensys_core EXPORT QenSystemForTrel63Targets
    LIBRARY DESTINATION ${QENSYS_INSTALL_COMPONENTDIR})
install(EXPORT QenSystemForTrel63Targets NAMESPACE QenSystemForTrel63:: DESTINATION ${QENSYS_INSTALL_CMAKEDIR})

# What a host includes: the entry points and class names, the registry, the class factory, the
# dialog codes, the connections it hands over and the error they raise.
set(QENSYS_HOST_HEADERS
    component/ComponentEntry.h
    platform/component/ClassFactory.h
    platform/component/ComponentRegistry.h
    platform/db/Connection.h
    platform/db/OdbcConnection.h
    platform/db/Recordset.h
    platform/db/RowView.h
    platform/db/SqlTokenizer.h
    platform/db/SqliteConnection.h
    platform/db/TsqlTranslator.h
    platform/error/ComError.h
    platform/error/FailureReason.h
    shell/trelSystemType.h)
foreach(header ${QENSYS_HOST_HEADERS})
    # A project header included by an installed one must be installed too, or no host compiles.
    file(STRINGS src/${header} includes REGEX "^#include \"")
    foreach(include ${includes})
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${include}")
        if(NOT included IN_LIST QENSYS_HOST_HEADERS)
            message(FATAL_ERROR "The installed header ${header} includes ${included}, which is not installed")
        endif()
    endforeach()
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES src/${header} DESTINATION ${QENSYS_INSTALL_HEADERDIR}/${folder})
endforeach()

configure_package_config_file(cmake/QenSystemForTrel63Config.cmake.in
    ${CMAKE_BINARY_DIR}/QenSystemForTrel63Config.cmake INSTALL_DESTINATION ${QENSYS_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/QenSystemForTrel63ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/QenSystemForTrel63Config.cmake
    ${CMAKE_BINARY_DIR}/QenSystemForTrel63ConfigVersion.cmake DESTINATION ${QENSYS_INSTALL_CMAKEDIR})
configure_file(cmake/QenSystemForTrel63.pc.in ${CMAKE_BINARY_DIR}/QenSystemForTrel63.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/QenSystemForTrel63.pc DESTINATION ${QENSYS_INSTALL_PKGCONFIGDIR})

# The programs run from the component's folder: the host loads the library beside itself and links
# the report program from there into the application folder, and a scheduled backup installed by
# the component calls the command line beside the program that hosts it. bin/ links to them.
# Each of them, and the component in whatever program loads it, finds the logic library beside
# itself: in the build tree's bin/ as installed.
set_target_properties(qensys-host qensys qensys_printstub QenSystemForTrel63 PROPERTIES
    INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS qensys-host qensys_printstub RUNTIME DESTINATION ${QENSYS_INSTALL_COMPONENTDIR})
if(TARGET qensys)
    install(TARGETS qensys RUNTIME DESTINATION ${QENSYS_INSTALL_COMPONENTDIR})
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
foreach(program qensys-host qensys)
    if(TARGET ${program})
        file(RELATIVE_PATH link_target ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
            ${CMAKE_INSTALL_PREFIX}/${QENSYS_INSTALL_COMPONENTDIR}/${program})
        file(CREATE_LINK ${link_target} ${CMAKE_BINARY_DIR}/install-links/${program} SYMBOLIC)
        install(FILES ${CMAKE_BINARY_DIR}/install-links/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

# For the administrator: the size procedure of a SQL Server database, the guides, the copyright,
# the changelog and the manual pages.
install(FILES sql/P_AddSizeFieldsForTrel.sql DESTINATION ${CMAKE_INSTALL_DATADIR}/qensys/sql)
install(FILES README.md docs/host-guide.md docs/admin-guide.md cmake/debian/copyright
    DESTINATION ${QENSYS_INSTALL_DOCDIR})
install(DIRECTORY docs/screenshots DESTINATION ${QENSYS_INSTALL_DOCDIR})

# Installs source (a template when it ends in .in) compressed the Debian way: gzip -9n keeps no
# name or time inside, so the bytes follow from the text alone.
function(qensys_install_gzipped source destination)
    get_filename_component(name ${source} NAME)
    set(text ${CMAKE_BINARY_DIR}/gzipped/${name})
    if(name MATCHES "\\.in$")
        string(REGEX REPLACE "\\.in$" "" text ${text})
        configure_file(${source} ${text} @ONLY)
    else()
        configure_file(${source} ${text} COPYONLY)
    endif()
    execute_process(COMMAND gzip -9n INPUT_FILE ${text} OUTPUT_FILE ${text}.gz COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${text}.gz DESTINATION ${destination})
endfunction()

qensys_install_gzipped(cmake/debian/changelog ${QENSYS_INSTALL_DOCDIR})
qensys_install_gzipped(docs/man/qensys.1.in ${CMAKE_INSTALL_MANDIR}/man1)
qensys_install_gzipped(docs/man/qensys-host.1.in ${CMAKE_INSTALL_MANDIR}/man1)
