# Printing: QtGui for QPainter/QPdfWriter and PrintSupport for QPrinter (no widgets in the
# engines), qpdf to compact PDF files, libxlsxwriter for Excel, libzip for mail attachments.
pkg_check_modules(CORVELLA_STAMPA REQUIRED IMPORTED_TARGET libqpdf xlsxwriter libzip)
target_link_libraries(corvella_printing PUBLIC Qt6::Gui Qt6::PrintSupport PkgConfig::CORVELLA_STAMPA
                      OpenSSL::Crypto)
