# Mail: QtNetwork for the SMTP and POP3 dialogue (QSslSocket) and the MX query; OpenSSL for the
# text encryption; libzip for the archives.
pkg_check_modules(CORVELLA_POSTA REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(corvella_mail PUBLIC Qt6::Network OpenSSL::Crypto PkgConfig::CORVELLA_POSTA)
# libxml2 for the program's XML documents.
pkg_check_modules(CORVELLA_POSTA_XML REQUIRED IMPORTED_TARGET libxml-2.0)
target_link_libraries(corvella_mail PRIVATE PkgConfig::CORVELLA_POSTA_XML)
