# Core: OpenSSL for the password fingerprints; the schema declarations of every folder as
# resources under :/schema/<folder>/tabelle/.
target_link_libraries(corvella_core PUBLIC OpenSSL::Crypto)
# SQLite itself (the library Qt's driver uses) for the text collation and like().
find_package(SQLite3 REQUIRED)
target_link_libraries(corvella_core PRIVATE SQLite::SQLite3)
file(GLOB_RECURSE _tab CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/tabelle/*.tab)
qt_add_resources(corvella_core schema_corvella PREFIX /schema BASE ${CMAKE_SOURCE_DIR}/src FILES ${_tab})
# QtGui for the desktop's opening of documents and addresses (QDesktopServices).
target_link_libraries(corvella_core PRIVATE Qt6::Gui)
# unixODBC's installer library for the user data sources of outside programs.
pkg_check_modules(CORVELLA_ODBC REQUIRED IMPORTED_TARGET odbcinst)
target_link_libraries(corvella_core PRIVATE PkgConfig::CORVELLA_ODBC)
