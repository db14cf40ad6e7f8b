# PalmCmn: the stand-in for the library that loads and releases the conduit's language resource
# library (PalmCmn.dll with the ordinals of palmcmn.def, natively libPalmCmn.so).
if(WIN32)
  add_library(PalmCmn SHARED palm_cmn.cpp palmcmn.def)
  set_target_properties(PalmCmn PROPERTIES PREFIX "" IMPORT_PREFIX "stand-in-")
else()
  add_library(PalmCmn SHARED palm_cmn.cpp)
  target_link_libraries(PalmCmn PRIVATE ${CMAKE_DL_LIBS})
endif()
