# The sync driver and the two handheld passes, the identity exports and the start-up state.
list(APPEND conduit_sources
  run/open_conduit.cpp
  run/conduit_identity.cpp
  run/module_context.cpp
  run/random_numbers.cpp
  handheld/palm_database.cpp
  handheld/handheld_reader.cpp
  handheld/conflicts.cpp
  handheld/change_applier.cpp)
# The settings, which this tree's list of parts does not name yet.
include(${CMAKE_CURRENT_LIST_DIR}/../settings/sources.cmake)
