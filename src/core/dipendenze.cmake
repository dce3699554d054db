# Core: the schema declarations of every folder as resources under :/schema/<folder>/tabelle/.
# OpenSSL's headers for its loader (core/LibreriaCrypto.h: the password fingerprints, the mail's
# encryption, signed e-invoices); libcrypto itself is loaded at its first use, not with the program.
target_include_directories(corvella_core PUBLIC ${OPENSSL_INCLUDE_DIR})
# SQLite itself (the library Qt's driver uses) for the text collation and like().
find_package(SQLite3 REQUIRED)
target_link_libraries(corvella_core PRIVATE SQLite::SQLite3)
# libpq's header for bulk reads and COPY on PostgreSQL companies; the library itself is not linked
# but reached in the copy Qt's driver loads (core/db/LibreriaPq.h), so that a start on a SQLite
# company does not load it.
pkg_check_modules(CORVELLA_PQ REQUIRED IMPORTED_TARGET libpq)
target_include_directories(corvella_core PRIVATE ${CORVELLA_PQ_INCLUDE_DIRS})
target_link_libraries(corvella_core PRIVATE ${CMAKE_DL_LIBS})
# Compiled on their own: joining the batches of the unity build would regroup the sources after
# them (and anonymous names that two files share would then meet in one batch).
set_source_files_properties(
  ${CMAKE_SOURCE_DIR}/src/core/db/AggiornamentoPostgres.cpp ${CMAKE_SOURCE_DIR}/src/core/db/CopiaPostgres.cpp
  ${CMAKE_SOURCE_DIR}/src/core/db/IndiceByte.cpp ${CMAKE_SOURCE_DIR}/src/core/db/IstruzionePostgres.cpp
  TARGET_DIRECTORY corvella_core PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
file(GLOB_RECURSE _tab CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/tabelle/*.tab)
qt_add_resources(corvella_core schema_corvella PREFIX /schema BASE ${CMAKE_SOURCE_DIR}/src FILES ${_tab})
# QtGui for the desktop's opening of documents and addresses (QDesktopServices).
target_link_libraries(corvella_core PRIVATE Qt6::Gui)
# unixODBC's installer header for the user data sources of outside programs; the library is loaded
# at the first call on a data source (core/OrigineDatiOdbc.cpp), not with the program.
pkg_check_modules(CORVELLA_ODBC REQUIRED IMPORTED_TARGET odbcinst)
target_include_directories(corvella_core PRIVATE ${CORVELLA_ODBC_INCLUDE_DIRS})
# The text collation and SQL functions as a SQLite loadable extension for outside tools (the
# sqlite3 shell, the ODBC driver), compiled from the program's own source, beside the program.
# SQLite reaches it through the loader's function table only; only its entry is exported.
add_library(corvella_sqlite MODULE ${CMAKE_SOURCE_DIR}/src/core/db/FunzioniSqlite.cpp)
target_compile_definitions(corvella_sqlite PRIVATE CORVELLA_ESTENSIONE_SQLITE)
target_include_directories(corvella_sqlite PRIVATE ${CMAKE_SOURCE_DIR}/src
                                                   $<TARGET_PROPERTY:Qt6::Sql,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(corvella_sqlite PRIVATE Qt6::Core)
set_target_properties(corvella_sqlite PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
                                                 CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON AUTOMOC OFF)
target_link_options(corvella_sqlite PRIVATE -Wl,--no-undefined)
corvella_avvisi_compilatore(corvella_sqlite)
add_dependencies(corvella_core corvella_sqlite)
# Compiled on their own: a file added to a unity batch moves the others into new batches, where
# file-local names of two older files can meet.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/core/db/InserimentoRighe.cpp
                            ${CMAKE_SOURCE_DIR}/src/core/db/InserimentoNativo.cpp
                            ${CMAKE_SOURCE_DIR}/src/core/db/ErroriPostgres.cpp
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# libxml2's headers for its loader (core/LibreriaXml.h), which the folders reading and writing XML
# share; the library itself is loaded at the first XML document, not with the program.
pkg_check_modules(CORVELLA_XML REQUIRED libxml-2.0)
target_include_directories(corvella_core PUBLIC ${CORVELLA_XML_INCLUDE_DIRS})
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/core/LibreriaDinamica.cpp ${CMAKE_SOURCE_DIR}/src/core/LibreriaXml.cpp
                            ${CMAKE_SOURCE_DIR}/src/core/LibreriaCrypto.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The network module: the only code on QtNetwork (downloads, the mailer's connections), opened
# beside the program at the first network call (core/Rete.h), so that a start does not load
# QtNetwork. Its sources are compiled into it alone, not into core.
get_target_property(_sorgenti corvella_core SOURCES)
list(FILTER _sorgenti EXCLUDE REGEX "/src/core/rete/[^/]*\\.cpp$")
set_property(TARGET corvella_core PROPERTY SOURCES ${_sorgenti})
list(FILTER motore EXCLUDE REGEX "/src/core/rete/[^/]*\\.cpp$")
file(GLOB _rete CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/core/rete/*.cpp)
add_library(corvella_rete MODULE ${_rete})
target_include_directories(corvella_rete PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(corvella_rete PRIVATE Qt6::Core Qt6::Network)
set_target_properties(corvella_rete PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
                                               CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON AUTOMOC OFF)
target_link_options(corvella_rete PRIVATE -Wl,--no-undefined)
corvella_avvisi_compilatore(corvella_rete)
add_dependencies(corvella_core corvella_rete)
# Compiled on its own, so that core's unity batches stay as they were.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/core/Rete.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
