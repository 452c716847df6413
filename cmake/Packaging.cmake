# The Debian package, made by CPack: `cpack -G DEB` in a build folder (see
# scripts/package.sh). The dependencies are found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumeria)
set(CPACK_PACKAGE_VENDOR Orlentis)
set(CPACK_PACKAGE_CONTACT "Orlentis <lumeria@orlentis.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bible reader for the Russian Synodal text")
set(CPACK_PACKAGE_DESCRIPTION [[
Lumeria shows one chapter of the Bible at a time as a list of numbered,
word-wrapped verses, moves between chapters and books from a toolbar or
the keyboard, copies selected verses with their references to the
clipboard and reopens where the reader stopped. It searches the text by
words in all their forms and by reference, keeps bookmarks with notes and
labels and a history of jumps, and shows up to four further texts beside
the main one, verse by verse across their numberings. It is made for
Russian readers of the Synodal translation.
.
Texts are imported by the reader or by the lumeria-import tool from USFM,
OSIS or Zefania XML files, installed SWORD modules or folders of per-book
text files.]])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# The version with the package's revision, as the changelog names it.
set(LUMERIA_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so unseen by dpkg-shlibdeps: the SVG icon engine and
# image plugins, which draw the program's icon and the toolbar's glyphs; the
# Russian dictionary the search's word forms read (without it a word finds
# the forms sharing its stem only). libsword is linked in, so its shared
# files (the configuration that names where SWORD modules are installed) are
# named here. The fonts the verse list draws each script with: DejaVu Sans for
# Cyrillic and Latin where Tahoma is missing, Ezra SIL for pointed Hebrew
# with its cantillation, Gentium Plus for polytonic Greek, Triodion for
# Church Slavonic; Noto's faces serve the other scripts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, hunspell-ru, libsword-common, fonts-dejavu-core, fonts-sil-ezra, fonts-sil-gentiumplus, \
fonts-triod-postnaja")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orlentis.example/lumeria")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
