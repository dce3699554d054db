# The program's version for the information and start-up windows.
target_compile_definitions(corvella_shell PRIVATE CORVELLA_VERSIONE="${PROJECT_VERSION}")
# The tests serve the program update download themselves.
set(CORVELLA_LIBRERIE_PROVE Qt6::Network)
