# The program's version for the information and start-up windows.
target_compile_definitions(corvella_shell PRIVATE CORVELLA_VERSIONE="${PROJECT_VERSION}")
# QtNetwork for the program update download.
target_link_libraries(corvella_shell PUBLIC Qt6::Network)
