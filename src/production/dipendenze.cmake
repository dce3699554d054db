# The tests run the main window's commands that open the production dialogs.
set(CORVELLA_LIBRERIE_PROVE corvella_shell_ui)
