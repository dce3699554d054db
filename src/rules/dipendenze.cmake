# Rules: libxslt (with libxml2) for the e-invoice preview through a style sheet: headers only, the
# library is loaded at the first preview (rules/LibreriaXslt.h).
pkg_check_modules(CORVELLA_XSLT REQUIRED libxslt)
target_include_directories(corvella_rules PUBLIC ${CORVELLA_XSLT_INCLUDE_DIRS})
target_link_libraries(corvella_rules PRIVATE ${CMAKE_DL_LIBS})
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/rules/LibreriaXslt.cpp TARGET_DIRECTORY corvella_rules
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
