# Installs the build into PREFIX (under DESTDIR when given), all inside SCRATCH,
# and checks that every installed piece is there and the udev rule is where udev
# reads it: for the prefix /usr the directory pkg-config reports for udev,
# otherwise lib/udev/rules.d below the prefix; RULES_DIR_OVERRIDE (the cache
# setting DOGS_UDEV_RULES_DIR) wins over both.
file(REMOVE_RECURSE "${SCRATCH}")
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

foreach(path
    "${root}/${BIN_DIR}/dogs102-usb"
    "${root}/${DATA_DIR}/applications/${APP_ID}.desktop"
    "${root}/lib/systemd/user/dogs102-usb-serve.service"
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
file(REMOVE_RECURSE "${SCRATCH}")
