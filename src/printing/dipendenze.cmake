# Printing: QtGui for QPainter/QPdfWriter in the engines; PrintSupport (which brings Widgets)
# only in the windows, for the printer itself. qpdf compacts PDF files, libxlsxwriter writes
# Excel, libzip packs mail attachments: their headers only, each library is loaded at its first
# use (printing/Libreria*.h) so that starting the program does not load them and all they bring.
pkg_check_modules(CORVELLA_STAMPA REQUIRED libqpdf xlsxwriter libzip)
target_include_directories(corvella_printing PUBLIC ${CORVELLA_STAMPA_INCLUDE_DIRS})
target_link_libraries(corvella_printing PUBLIC Qt6::Gui PRIVATE ${CMAKE_DL_LIBS})
# The tests open the zip files written.
pkg_check_modules(CORVELLA_STAMPA_ZIP REQUIRED IMPORTED_TARGET libzip)
set(CORVELLA_LIBRERIE_PROVE PkgConfig::CORVELLA_STAMPA_ZIP)
set_source_files_properties(
  ${CMAKE_SOURCE_DIR}/src/printing/LibreriaQpdf.cpp ${CMAKE_SOURCE_DIR}/src/printing/LibreriaXlsx.cpp
  ${CMAKE_SOURCE_DIR}/src/printing/LibreriaZip.cpp
  TARGET_DIRECTORY corvella_printing PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_link_libraries(corvella_printing_ui PRIVATE Qt6::PrintSupport)
# SQLite itself, for the authorizer that keeps a report's statement to reading.
find_package(SQLite3 REQUIRED)
target_link_libraries(corvella_printing PRIVATE SQLite::SQLite3)
# zlib, for the level of the PDF writer's page streams (CompressionePdf.cpp).
find_package(ZLIB REQUIRED)
target_link_libraries(corvella_printing PRIVATE ZLIB::ZLIB)
