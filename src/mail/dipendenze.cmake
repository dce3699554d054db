# Mail: QtNetwork for the SMTP and POP3 dialogue (QSslSocket) and the MX query; OpenSSL for the
# text encryption. libzip for the archives and libxml2 for the program's XML documents are loaded
# at their first use (printing/LibreriaZip.h, core/LibreriaXml.h).
target_link_libraries(corvella_mail PUBLIC Qt6::Network OpenSSL::Crypto)
# The tests build crafted archives themselves.
pkg_check_modules(CORVELLA_POSTA REQUIRED IMPORTED_TARGET libzip)
set(CORVELLA_LIBRERIE_PROVE PkgConfig::CORVELLA_POSTA)
