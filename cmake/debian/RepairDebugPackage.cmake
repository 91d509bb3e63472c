# Run by CPack after it has built the packages (CPACK_POST_BUILD_SCRIPTS). CPack 3.25 writes the
# debug package's md5sums with the paths of its staging folder, so dpkg cannot check the installed
# files; this rebuilds the .ddeb with paths inside the package and, as Debian's own debug packages
# do, its document folder as a link to the main package's.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.ddeb$")
        continue()
    endif()
    get_filename_component(name ${package} NAME)
    string(REGEX REPLACE "_.*$" "" debug_name ${name})
    string(REGEX REPLACE "-dbgsym$" "" main_name ${debug_name})
    set(root ${CPACK_TOPLEVEL_DIRECTORY}/repair-${debug_name})
    file(REMOVE_RECURSE ${root})
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${root} COMMAND_ERROR_IS_FATAL ANY)

    file(GLOB_RECURSE files RELATIVE ${root} LIST_DIRECTORIES FALSE ${root}/*)
    list(FILTER files EXCLUDE REGEX "^DEBIAN/")
    list(SORT files)
    set(sums "")
    foreach(file IN LISTS files)
        file(MD5 ${root}/${file} sum)
        string(APPEND sums "${sum}  ${file}\n")
    endforeach()
    file(WRITE ${root}/DEBIAN/md5sums "${sums}")

    file(MAKE_DIRECTORY ${root}/usr/share/doc)
    file(CREATE_LINK ${main_name} ${root}/usr/share/doc/${debug_name} SYMBOLIC)
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build ${root} ${package}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${root})
endforeach()
