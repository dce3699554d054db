# Masterdata: the tests serve the attached documents' preview pictures themselves.
set(CORVELLA_LIBRERIE_PROVE Qt6::Network)
# The payment terms tests check the due dates the business rules compute from a saved row.
if(CORVELLA_TESTS)
  cmake_language(DEFER CALL target_link_libraries test_masterdata PRIVATE corvella_rules)
endif()
