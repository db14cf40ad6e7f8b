# The desktop side: the Favorites reader, the reconciliation, the operations on the Favorites
# folder and its clearing.
list(APPEND conduit_sources
  desktop/file_name.cpp
  desktop/favorites_reader.cpp
  desktop/desktop_reconcile.cpp
  desktop/shortcut_files.cpp
  desktop/carry_failure.cpp
  desktop/desktop_changes.cpp
  desktop/desktop_clear.cpp)
