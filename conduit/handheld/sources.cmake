list(APPEND conduit_sources handheld/records.cpp)
