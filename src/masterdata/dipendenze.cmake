# Masterdata: the attached documents' preview downloads web pictures.
target_link_libraries(corvella_masterdata PUBLIC Qt6::Network)
