# The conduit library that HotSync Manager loads: "Web Tray.dll" on Windows, "Web Tray.so"
# natively. It holds the whole static conduit library, its start-up and (on Windows) its
# resources, and exports only the conduit's entry points: on Windows through WebTray.def (cdecl,
# undecorated names), natively through the linker version script exports.map.

# The language-library loader of PalmCmn: by ordinal through an import library of our own on
# Windows, the stand-in shared library of palm/ natively.
if(WIN32)
  webtray_add_import_library(palmcmn_imports ${CMAKE_SOURCE_DIR}/palm/palmcmn.def PalmCmn.dll)
  target_link_libraries(webtray_conduit PUBLIC palmcmn_imports)
else()
  target_link_libraries(webtray_conduit PUBLIC PalmCmn)
endif()

if(WIN32)
  enable_language(RC)
  add_library(webtray_library SHARED run/WebTray.def run/library_main.cpp
    settings/win32/settings.rc run/xp_compatibility.cpp)
  # What XP lacks must not reach the import table: the release library is stripped, and the
  # Windows suite lists its imports against an allow-list (tests/settings/xp_imports.txt).
  target_link_options(webtray_library PRIVATE $<$<CONFIG:Release>:-s>)
  add_dependencies(webtray_library PalmCmn)
else()
  add_library(webtray_library SHARED run/exports.map run/library_main.cpp)
  set_target_properties(webtray_library PROPERTIES SUFFIX ".so"
    LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/run/exports.map)
  target_link_options(webtray_library PRIVATE
    "-Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/run/exports.map" "-Wl,--no-undefined")
endif()
target_link_libraries(webtray_library PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,webtray_conduit>")
set_target_properties(webtray_library PROPERTIES OUTPUT_NAME "Web Tray" PREFIX ""
  LINKER_LANGUAGE CXX)
