# Import libraries made from our own .def files, so that the Windows binaries bind to the
# platform DLLs by the ordinals we were given and not to any import library of the platform.
#
# webtray_add_import_library(<target> <def file> <dll name>) defines an INTERFACE target that
# links the import library; on other platforms it is not used.
function(webtray_add_import_library target def dll)
  set(lib ${CMAKE_BINARY_DIR}/imports/lib${target}.a)
  add_custom_command(
    OUTPUT ${lib}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/imports
    COMMAND ${CMAKE_DLLTOOL} -m i386 -d ${def} -D ${dll} -l ${lib}
    DEPENDS ${def}
    COMMENT "Import library ${dll} from ${def}")
  add_custom_target(${target}_implib DEPENDS ${lib})
  add_library(${target} INTERFACE)
  add_dependencies(${target} ${target}_implib)
  target_link_libraries(${target} INTERFACE ${lib})
endfunction()
