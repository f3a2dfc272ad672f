# Fails when a source file includes a header from a layer above its own.
set(rules
  "display|#include [<\"](typeset/|text/|image/|session/|window/|cli/|convert/|picture/|files/|device/|Q)"
  "text|#include [<\"](typeset/|image/|session/|window/|cli/|convert/|picture/|files/|device/|Q)"
  "image|#include [<\"](typeset/|text/|session/|window/|cli/|files/|device/|Q)"
  "device|#include [<\"](text/|image/|session/|window/|cli/|Q)"
  "files|#include [<\"](display/|text/|image/|session/|window/|cli/|device/|QtWidgets|QWidget|QGui)"
  "typeset|#include [<\"](session/|window/|cli/|convert/|picture/|files/|device/|Q)"
  "session|#include [<\"](window/|cli/|device/|Q)"
  # The command line runs without a display: no widgets, no window, no libftdi.
  "cli|#include [<\"](window/|device/ftdi|Q[A-Za-z]*Widget|QPainter|QPixmap|ftdi)"
  # The C library: the display core and the libftdi bridge; no Qt, no front end.
  "library|#include [<\"](typeset/|text/|image/|session/|window/|cli/|server/|convert/|picture/|files/|translations/|Q)"
  # The server: QtCore, QtNetwork and the session; no window, no pictures, no libftdi,
  # no command line.
  "server|#include [<\"](window/|cli/|device/ftdi|Q[A-Za-z]*Widget|QPainter|QPixmap|QImage|QGui|ftdi)")
set(failures "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 layer)
  string(FIND "${rule}" "|" cut)
  math(EXPR cut "${cut} + 1")
  string(SUBSTRING "${rule}" ${cut} -1 pattern)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" hits REGEX "${pattern}")
    foreach(hit IN LISTS hits)
      string(APPEND failures "\n  ${file}: ${hit}")
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "includes against the direction of the layers:${failures}")
endif()
message(STATUS "every layer includes only from below")
