# libxml2 for checking the written e-invoice against the schema files the user keeps.
pkg_check_modules(CORVELLA_LIBXML REQUIRED IMPORTED_TARGET libxml-2.0)
target_link_libraries(corvella_einvoice PRIVATE PkgConfig::CORVELLA_LIBXML)
