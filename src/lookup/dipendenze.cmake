# The lookup windows and clsRicerca make up libquiblon.so; only clsRicerca is exported.
set_target_properties(corvella_lookup_ui PROPERTIES
  OUTPUT_NAME quiblon
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
