# What makes the Windows program one file to copy and double-click: no console window, no DLL
# beside it, the icon, manifest, version, guide and worksheet in its resources, and the same bytes
# from every build.
enable_language(RC)
set(SEILWELLE_WINDOWS_ICON "" CACHE FILEPATH "The program's icon (.ico), drawn by seilwelle-icon")

# The copyright line the file's properties show, taken from the package's copyright file, where
# the project's copyright is kept: "© YEARS HOLDER, GPL-2.0-or-later".
function(windows_copyright variable)
  set(copyright_file "${PROJECT_SOURCE_DIR}/debian/copyright")
  file(STRINGS "${copyright_file}" lines REGEX "^Copyright: " LIMIT_COUNT 1)
  if(NOT lines)
    message(FATAL_ERROR "${copyright_file} names no copyright")
  endif()
  string(REGEX REPLACE "^Copyright: " "" holder "${lines}")
  set(${variable} "© ${holder}, GPL-2.0-or-later" PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${copyright_file}")
endfunction()

# The guide for teachers as one web page of its own with its pictures inside, made from
# docs/anleitung.md as the page's guide is (web/guide_for_page.py), linking the worksheet by the name
# the program writes it under beside the guide (platform/backends/guide_windows.cpp).
function(windows_guide page)
  find_program(SEILWELLE_PANDOC pandoc NO_CMAKE_FIND_ROOT_PATH)
  find_program(SEILWELLE_PYTHON3 python3 NO_CMAKE_FIND_ROOT_PATH)
  if(NOT SEILWELLE_PANDOC OR NOT SEILWELLE_PYTHON3)
    message(FATAL_ERROR "the Windows program carries the guide, made with pandoc and python3 "
                        "(tools/install-deps.sh --windows installs them)")
  endif()
  set(guide_source "${PROJECT_SOURCE_DIR}/docs/anleitung.md")
  file(GLOB guide_pictures "${PROJECT_SOURCE_DIR}/docs/bilder/*")
  add_custom_command(OUTPUT "${page}"
    COMMAND "${SEILWELLE_PYTHON3}" "${PROJECT_SOURCE_DIR}/web/guide_for_page.py" --standalone "${SEILWELLE_PANDOC}"
            "${guide_source}" seilwelle-arbeitsblatt.pdf "${page}"
    DEPENDS "${PROJECT_SOURCE_DIR}/web/guide_for_page.py" "${guide_source}" ${guide_pictures}
    COMMENT "Making the guide the Windows program carries")
endfunction()

function(make_windows_program target)
  if(NOT EXISTS "${SEILWELLE_WINDOWS_ICON}")
    message(FATAL_ERROR "SEILWELLE_WINDOWS_ICON must name the .ico that seilwelle-icon draws "
                        "(tools/build-windows.sh makes it)")
  endif()
  set(SEILWELLE_WINDOWS_MANIFEST "${CMAKE_CURRENT_BINARY_DIR}/${target}.exe.manifest")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/seilwelle.manifest.in" "${SEILWELLE_WINDOWS_MANIFEST}" @ONLY)
  windows_copyright(SEILWELLE_WINDOWS_COPYRIGHT)
  set(SEILWELLE_WINDOWS_GUIDE "${CMAKE_CURRENT_BINARY_DIR}/${target}-anleitung.html")
  set(SEILWELLE_WINDOWS_WORKSHEET "${PROJECT_SOURCE_DIR}/docs/arbeitsblatt/reflexion-am-festen-und-losen-ende.pdf")
  windows_guide("${SEILWELLE_WINDOWS_GUIDE}")
  set(resource_script "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/seilwelle.rc.in" "${resource_script}" @ONLY)
  target_sources(${target} PRIVATE "${resource_script}")
  # The resource compiler sees the icon only through the script, so a new icon must rebuild it.
  set_property(SOURCE "${resource_script}" APPEND PROPERTY OBJECT_DEPENDS "${SEILWELLE_WINDOWS_ICON}"
    "${SEILWELLE_WINDOWS_MANIFEST}" "${SEILWELLE_WINDOWS_GUIDE}" "${SEILWELLE_WINDOWS_WORKSHEET}")
  # WIN32_EXECUTABLE links the GUI subsystem (-mwindows): double-clicked, no console window opens.
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  target_link_options(${target} PRIVATE
    -static                       # the C and C++ runtimes and winpthread inside, only system DLLs outside
    -s                            # no symbols: a third of the size, and nothing path-dependent
    LINKER:--no-insert-timestamp  # the PE header's link time would make every build differ
  )
endfunction()
