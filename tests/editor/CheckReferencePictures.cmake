# The headless editor of a fresh plug-in, drawn by the snapshot tool at each
# scale, must be the stored picture pixel for pixel: scale 1 as it has always
# been, scale 2 as it was made with its own art. A change to the panel is a
# new reference picture, looked at and committed (tools/make-manual-pictures.sh
# says how they are made).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(scale 1 2)
  set(picture ${WORK}/panel-scale${scale}.png)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env OSTREL_EDITOR_SCALE=${scale} ${SNAPSHOT} ${picture}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the snapshot tool failed at scale ${scale}: ${result}")
  endif()
  execute_process(COMMAND ${COMPARE} -metric AE ${picture} ${REFERENCE}/panel-scale${scale}.png null:
                  ERROR_VARIABLE differing RESULT_VARIABLE ignored)
  string(STRIP "${differing}" differing)
  if(NOT differing STREQUAL "0")
    message(FATAL_ERROR "scale ${scale}: ${differing} pixels differ from tests/editor/reference/panel-scale${scale}.png")
  endif()
  message(STATUS "scale ${scale}: the stored picture, pixel for pixel")
endforeach()
