# What a native build installs (cmake --install, and the Debian package of dist/): HotSync
# Manager's folder, <libdir>/webtray, holds the programs hotsync and webtray-install, the conduit
# library "Web Tray.so" and the stand-in libraries, as HotSync Manager's folder holds its
# conduits on Windows; <bindir> holds a link to each program. A program started through its link
# runs from that folder (its own path is the link's target), so it finds the conduit there, and
# every binary in it finds the others through the run path $ORIGIN: an installed prefix works
# where it is put, with no LD_LIBRARY_PATH and nothing of the build folder.
#
# The Windows build installs nothing: its deliverables are copied onto Windows by hand (README),
# and its stand-in DLLs are test equipment.
include(GNUInstallDirs)
set(WEBTRAY_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/webtray)

# webtray_install(<target>...): installs each target into HotSync Manager's folder, with the run
# path that finds the folder's libraries. Nothing in the Windows build.
function(webtray_install)
  if(WIN32)
    return()
  endif()
  set_target_properties(${ARGN} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${ARGN}
    RUNTIME DESTINATION ${WEBTRAY_INSTALL_DIR}
    LIBRARY DESTINATION ${WEBTRAY_INSTALL_DIR})
endfunction()

# webtray_install_program(<target>): installs the program as webtray_install does, and a
# relative link to it in <bindir> under the program's own name.
function(webtray_install_program target)
  if(WIN32)
    return()
  endif()
  webtray_install(${target})
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  file(RELATIVE_PATH link_target ${CMAKE_INSTALL_FULL_BINDIR}
    ${CMAKE_INSTALL_FULL_LIBDIR}/webtray/${name})
  set(link ${CMAKE_BINARY_DIR}/install-links/${name})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
  file(CREATE_LINK ${link_target} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
