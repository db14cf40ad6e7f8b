# The sync driver and the two handheld passes.
list(APPEND conduit_sources
  run/open_conduit.cpp
  handheld/palm_database.cpp
  handheld/handheld_reader.cpp
  handheld/change_applier.cpp)
