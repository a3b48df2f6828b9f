# Makes the page's shell one file: every <script src="NAME.js" data-inline></script> in SHELL_IN
# becomes a <script> holding web/NAME.js, and @SEILWELLE_PAGE_WIDTH@ and @SEILWELLE_PAGE_HEIGHT@
# the program's page size, @SEILWELLE_PAGE_BESIDE@ what lies beside the page in its build folder,
# @SEILWELLE_GUIDE@ the guide's HTML (GUIDE_FILE), @SEILWELLE_WORKSHEET@ the worksheet's PDF as
# base64 (WORKSHEET_FILE) and @SEILWELLE_WORKSHEET_NAME@ its file name, written to SHELL_OUT for
# the Emscripten link to fill in.
# Run as: cmake -DSHELL_IN=... -DSHELL_OUT=... -DSCRIPT_DIR=... -DPAGE_WIDTH=... -DPAGE_HEIGHT=...
#         -DPAGE_BESIDE=... -DGUIDE_FILE=... -DWORKSHEET_FILE=... -DWORKSHEET_NAME=... -P inline_scripts.cmake
file(READ "${SHELL_IN}" page)
# The shell's own comments and indentation are for whoever reads web/ and stay there, taken out
# before anything goes in: the shell has no "/*", "<!--" or leading blanks but its comments' and
# its lines' (no <pre>, no string).
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" page "${page}")
string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" page "${page}")
string(REGEX REPLACE "\n[ \t]+" "\n" page "${page}")
if(NOT PAGE_WIDTH OR NOT PAGE_HEIGHT)
  message(FATAL_ERROR "inline_scripts.cmake needs PAGE_WIDTH and PAGE_HEIGHT")
endif()
string(REPLACE "@SEILWELLE_PAGE_WIDTH@" "${PAGE_WIDTH}" page "${page}")
string(REPLACE "@SEILWELLE_PAGE_HEIGHT@" "${PAGE_HEIGHT}" page "${page}")
string(REPLACE "@SEILWELLE_PAGE_BESIDE@" "${PAGE_BESIDE}" page "${page}")
file(READ "${GUIDE_FILE}" guide)
file(READ "${WORKSHEET_FILE}" worksheet)
string(REPLACE "@SEILWELLE_GUIDE@" "${guide}" page "${page}")
string(REPLACE "@SEILWELLE_WORKSHEET@" "${worksheet}" page "${page}")
string(REPLACE "@SEILWELLE_WORKSHEET_NAME@" "${WORKSHEET_NAME}" page "${page}")
set(tag_pattern "<script src=\"([A-Za-z0-9_-]+\\.js)\" data-inline></script>")
string(REGEX MATCHALL "${tag_pattern}" tags "${page}")
foreach(tag IN LISTS tags)
  string(REGEX REPLACE "${tag_pattern}" "\\1" name "${tag}")
  file(READ "${SCRIPT_DIR}/${name}" script)
  # The link fills in the page's {{{ SCRIPT }}} marker; a script that held one would be filled too.
  string(FIND "${script}" "{{{" marker)
  if(NOT marker EQUAL -1)
    message(FATAL_ERROR "${name} holds \"{{{\", which the link would take for its own marker")
  endif()
  # The page goes out as one file whose size the browser test bounds: the scripts' comment lines,
  # written for whoever reads web/, stay there. A line that starts with // is one, since no
  # script has a string that runs over lines.
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" script "\n${script}")
  # Nor does a script's indentation reach the browser, for the same reason.
  string(REGEX REPLACE "\n[ \t]+" "\n" script "${script}")
  string(REPLACE "${tag}" "<script>\n// ${name}${script}</script>" page "${page}")
endforeach()
file(WRITE "${SHELL_OUT}.new" "${page}")
file(COPY_FILE "${SHELL_OUT}.new" "${SHELL_OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${SHELL_OUT}.new")
