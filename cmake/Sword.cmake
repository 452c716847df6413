# libsword (Debian: libsword-dev): the verse numbering systems and the
# mappings between them for the core, and the installed SWORD modules for the
# import. Found here once; both libraries link lumeria_sword. Without it
# (LUMERIA_WITH_SWORD off, its default when libsword is not found) every
# numbering maps a verse to the same numbers and `sword:` inputs are refused.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SWORD IMPORTED_TARGET GLOBAL sword)
option(LUMERIA_WITH_SWORD "Map verse numberings and read installed SWORD modules through libsword" ${SWORD_FOUND})
if(LUMERIA_WITH_SWORD AND NOT SWORD_FOUND)
    message(FATAL_ERROR "LUMERIA_WITH_SWORD is on but libsword was not found (install libsword-dev)")
endif()

if(LUMERIA_WITH_SWORD)
    # libsword's archive is linked in where it is there, with the libraries its
    # parts in use need: the shared library is bound whole at load (with the
    # network and security libraries it also needs), which took the reader
    # about 25 ms of processor time at every start. Without them, the shared
    # library.
    find_library(LUMERIA_SWORD_ARCHIVE NAMES libsword.a HINTS ${SWORD_LIBRARY_DIRS})
    pkg_check_modules(SWORD_PARTS libclucene-core icu-i18n icu-uc liblzma zlib)
    find_package(BZip2)
    add_library(lumeria_sword INTERFACE)
    if(LUMERIA_SWORD_ARCHIVE AND SWORD_PARTS_FOUND AND BZIP2_FOUND)
        target_include_directories(lumeria_sword SYSTEM INTERFACE ${SWORD_INCLUDE_DIRS})
        target_link_libraries(lumeria_sword INTERFACE ${LUMERIA_SWORD_ARCHIVE} ${SWORD_PARTS_LINK_LIBRARIES}
            ${BZIP2_LIBRARIES})
    else()
        message(STATUS "libsword is linked as a shared library (libsword.a, libclucene-dev, libicu-dev, "
                       "liblzma-dev or libbz2-dev missing)")
        target_link_libraries(lumeria_sword INTERFACE PkgConfig::SWORD)
    endif()
endif()
