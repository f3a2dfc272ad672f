# Installs the build into PREFIX and checks that every installed piece is there.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path
    "${BIN_DIR}/dogs102-usb"
    "${DATA_DIR}/applications/dogs102-usb.desktop"
    "${RULES_DIR}/70-dogs102-usb.rules"
    "${DATA_DIR}/dogs102-usb/70-dogs102-usb-plugdev.rules")
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${PREFIX}/${BIN_DIR}" OR IS_SYMLINK "${PREFIX}/${BIN_DIR}/dogs102-usb")
  message(FATAL_ERROR "the program is not installed as a file")
endif()
file(REMOVE_RECURSE "${PREFIX}")
