# The conduit library that HotSync Manager loads: "Web Tray.dll" on Windows, "Web Tray.so"
# natively. It holds the whole static conduit library and exports only the conduit's entry
# points: on Windows through WebTray.def (cdecl, undecorated names), natively through the
# linker version script exports.map.
if(WIN32)
  add_library(webtray_library SHARED run/WebTray.def)
else()
  add_library(webtray_library SHARED run/exports.map)
  set_target_properties(webtray_library PROPERTIES SUFFIX ".so"
    LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/run/exports.map)
  target_link_options(webtray_library PRIVATE
    "-Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/run/exports.map" "-Wl,--no-undefined")
endif()
target_link_libraries(webtray_library PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,webtray_conduit>")
set_target_properties(webtray_library PROPERTIES OUTPUT_NAME "Web Tray" PREFIX ""
  LINKER_LANGUAGE CXX)
