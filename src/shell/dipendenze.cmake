# The program's version for the information and start-up windows.
target_compile_definitions(corvella_shell PRIVATE CORVELLA_VERSIONE="${PROJECT_VERSION}")
