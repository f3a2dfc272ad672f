# Installs the build into PREFIX (under DESTDIR when given), all inside SCRATCH,
# and checks that every installed piece is there and the udev rule is where udev
# reads it: for the prefix /usr the directory pkg-config reports for udev,
# otherwise lib/udev/rules.d below the prefix; RULES_DIR_OVERRIDE (the cache
# setting DOGS_UDEV_RULES_DIR) wins over both.
file(REMOVE_RECURSE "${SCRATCH}")
if(HOME)  # a home directory of its own: the user's units go below it
  file(MAKE_DIRECTORY "${HOME}")
  set(ENV{HOME} "${HOME}")
else()
  set(ENV{HOME} "${SCRATCH}/elsewhere")  # not above the prefix
endif()
unset(ENV{XDG_DATA_HOME})
if(DESTDIR)
  set(ENV{DESTDIR} "${DESTDIR}")
else()
  unset(ENV{DESTDIR})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(root "${DESTDIR}${PREFIX}")

if(RULES_DIR_OVERRIDE MATCHES "^/")
  set(rules_dir "${DESTDIR}${RULES_DIR_OVERRIDE}")
elseif(RULES_DIR_OVERRIDE)
  set(rules_dir "${root}/${RULES_DIR_OVERRIDE}")
else()
  set(rules_dir "${root}/lib/udev/rules.d")
  if(PREFIX STREQUAL "/usr")
    execute_process(COMMAND pkg-config --variable=udevdir udev
                    OUTPUT_VARIABLE udev_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(udev_dir)
      set(rules_dir "${DESTDIR}${udev_dir}/rules.d")
    endif()
  endif()
endif()
message(STATUS "expecting the udev rule in ${rules_dir}")
if(HOME)
  set(unit "${HOME}/.local/share/systemd/user/dogs102-usb-serve.service")
else()
  set(unit "${root}/lib/systemd/user/dogs102-usb-serve.service")
endif()

foreach(path
    "${root}/${BIN_DIR}/dogs102-usb"
    "${root}/${DATA_DIR}/applications/${APP_ID}.desktop"
    "${unit}"
    "${rules_dir}/70-dogs102-usb.rules"
    "${root}/${DATA_DIR}/dogs102-usb/70-dogs102-usb-plugdev.rules"
    "${root}/${MAN_DIR}/man1/dogs102-usb.1.gz"
    "${root}/${DATA_DIR}/icons/hicolor/scalable/apps/dogs102-usb.svg"
    "${root}/${DATA_DIR}/icons/hicolor/48x48/apps/dogs102-usb.png"
    "${root}/${DATA_DIR}/icons/hicolor/256x256/apps/dogs102-usb.png"
    "${root}/${DATA_DIR}/doc/dogs102-usb/copyright"
    "${root}/${DATA_DIR}/doc/dogs102-usb/README.md.gz")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()
execute_process(COMMAND gzip -dc "${root}/${DATA_DIR}/doc/dogs102-usb/README.md.gz"
                OUTPUT_VARIABLE installed_readme COMMAND_ERROR_IS_FATAL ANY)
file(READ "${CMAKE_CURRENT_LIST_DIR}/../README.md" source_readme)
if(NOT installed_readme STREQUAL source_readme)
  message(FATAL_ERROR "the installed README.md is not the project's README.md")
endif()
if(NOT IS_DIRECTORY "${root}/${BIN_DIR}" OR IS_SYMLINK "${root}/${BIN_DIR}/dogs102-usb")
  message(FATAL_ERROR "the program is not installed as a file")
endif()
file(GLOB metainfo "${root}/${DATA_DIR}/metainfo/*.metainfo.xml")
list(LENGTH metainfo count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one AppStream file in ${DATA_DIR}/metainfo, found: ${metainfo}")
endif()

# The rule lands in one place only, and the Debian-only files stay out of a
# plain install.
file(GLOB_RECURSE rules "${SCRATCH}/*.rules")
list(SORT rules)
set(expected "${rules_dir}/70-dogs102-usb.rules"
             "${root}/${DATA_DIR}/dogs102-usb/70-dogs102-usb-plugdev.rules")
list(SORT expected)
if(NOT rules STREQUAL expected)
  message(FATAL_ERROR "udev rules installed as\n  ${rules}\ninstead of\n  ${expected}")
endif()
file(GLOB_RECURSE debian_only "${SCRATCH}/*changelog.Debian*" "${SCRATCH}/*/lintian/*")
if(debian_only)
  message(FATAL_ERROR "Debian package files in a plain install: ${debian_only}")
endif()
# The unit starts the program where it was installed, and with DESTDIR
# where it will be; its sandbox holds, as systemd's own checks see it.
file(STRINGS "${unit}" exec_start REGEX "^ExecStart=")
if(NOT exec_start STREQUAL "ExecStart=${PREFIX}/${BIN_DIR}/dogs102-usb serve")
  message(FATAL_ERROR "the unit says ${exec_start}, not ${PREFIX}/${BIN_DIR}/dogs102-usb")
endif()
find_program(SYSTEMD_ANALYZE systemd-analyze)
if(SYSTEMD_ANALYZE)
  file(MAKE_DIRECTORY "${SCRATCH}/runtime")
  file(CHMOD "${SCRATCH}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(ENV{XDG_RUNTIME_DIR} "${SCRATCH}/runtime")
  execute_process(COMMAND ${SYSTEMD_ANALYZE} security --offline=true --user --threshold=50
                          "${unit}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE security ERROR_VARIABLE security)
  string(REGEX MATCH "Overall exposure level[^:]*: ([0-9.]+)" found "${security}")
  if(NOT result EQUAL 0 OR NOT found OR CMAKE_MATCH_1 GREATER_EQUAL 5.0)
    message(FATAL_ERROR "the unit's sandbox is too open (5.0 or more):\n${security}")
  endif()
  message(STATUS "the unit's exposure: ${CMAKE_MATCH_1}")
  if(NOT DESTDIR)  # its program must be there
    execute_process(COMMAND ${SYSTEMD_ANALYZE} verify --user --man=no "${unit}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE verify ERROR_VARIABLE verify)
    if(NOT result EQUAL 0 OR NOT verify STREQUAL "")
      message(FATAL_ERROR "systemd-analyze verify finds fault with the unit:\n${verify}")
    endif()
  endif()
endif()
file(REMOVE_RECURSE "${SCRATCH}")
