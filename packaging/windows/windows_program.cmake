# What makes the Windows program one file to copy and double-click: no console window, no DLL
# beside it, the icon and version in its resources, and the same bytes from every build.
enable_language(RC)
set(SEILWELLE_WINDOWS_ICON "" CACHE FILEPATH "The program's icon (.ico), drawn by seilwelle-icon")

function(make_windows_program target)
  if(NOT EXISTS "${SEILWELLE_WINDOWS_ICON}")
    message(FATAL_ERROR "SEILWELLE_WINDOWS_ICON must name the .ico that seilwelle-icon draws "
                        "(tools/build-windows.sh makes it)")
  endif()
  set(resource_script "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/seilwelle.rc.in" "${resource_script}" @ONLY)
  target_sources(${target} PRIVATE "${resource_script}")
  # The resource compiler sees the icon only through the script, so a new icon must rebuild it.
  set_property(SOURCE "${resource_script}" APPEND PROPERTY OBJECT_DEPENDS "${SEILWELLE_WINDOWS_ICON}")
  # WIN32_EXECUTABLE links the GUI subsystem (-mwindows): double-clicked, no console window opens.
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  target_link_options(${target} PRIVATE
    -static                       # the C and C++ runtimes and winpthread inside, only system DLLs outside
    -s                            # no symbols: a third of the size, and nothing path-dependent
    LINKER:--no-insert-timestamp  # the PE header's link time would make every build differ
  )
endfunction()
