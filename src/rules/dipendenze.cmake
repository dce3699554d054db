# Rules: libxslt (with libxml2) for the e-invoice preview through a style sheet.
pkg_check_modules(CORVELLA_XSLT REQUIRED IMPORTED_TARGET libxslt libxml-2.0)
target_link_libraries(corvella_rules PRIVATE PkgConfig::CORVELLA_XSLT)
