# Mail: OpenSSL for the text encryption (the SMTP and POP3 dialogue goes through core's network
# module), libzip for the archives and libxml2 for the program's XML documents are loaded at their
# first use (core/LibreriaCrypto.h, printing/LibreriaZip.h, core/LibreriaXml.h).
# The tests build crafted archives themselves, and run their own mail servers.
pkg_check_modules(CORVELLA_POSTA REQUIRED IMPORTED_TARGET libzip)
set(CORVELLA_LIBRERIE_PROVE PkgConfig::CORVELLA_POSTA Qt6::Network)
