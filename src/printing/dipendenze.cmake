# Printing: QtGui for QPainter/QPdfWriter in the engines; PrintSupport (which brings Widgets)
# only in the windows, for the printer itself. qpdf compacts PDF files, libxlsxwriter writes
# Excel, libzip packs mail attachments.
pkg_check_modules(CORVELLA_STAMPA REQUIRED IMPORTED_TARGET libqpdf xlsxwriter libzip)
target_link_libraries(corvella_printing PUBLIC Qt6::Gui PkgConfig::CORVELLA_STAMPA OpenSSL::Crypto)
target_link_libraries(corvella_printing_ui PRIVATE Qt6::PrintSupport)
# SQLite itself, for the authorizer that keeps a report's statement to reading.
find_package(SQLite3 REQUIRED)
target_link_libraries(corvella_printing PRIVATE SQLite::SQLite3)
