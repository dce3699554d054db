# The item window reaches the attached documents, a master-data window, by its registered name:
# its window test registers the real one.
if(CORVELLA_TESTS)
  cmake_language(DEFER CALL target_link_libraries test_items PRIVATE corvella_masterdata_ui corvella_masterdata)
endif()
