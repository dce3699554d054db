# Masterdata: the attached documents' preview downloads web pictures.
target_link_libraries(corvella_masterdata PUBLIC Qt6::Network)
# The payment terms tests check the due dates the business rules compute from a saved row.
if(CORVELLA_TESTS)
  cmake_language(DEFER CALL target_link_libraries test_masterdata PRIVATE corvella_rules)
endif()
