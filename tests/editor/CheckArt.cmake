# Regenerates the editor's art into a scratch folder and compares it with
# what the tree carries: the committed bitmaps and font must be what the
# generator makes today.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/font)
execute_process(COMMAND ${GENERATOR} ${FONTS} ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ostrel-artgen failed: ${result}")
endif()
foreach(name panel.bmp knob.bmp button.bmp font/LabelFont.cpp panel2x.bmp knob2x.bmp button2x.bmp font/LabelFont2x.cpp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${SOURCE}/${name} RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "resources/${name} is not what the generator makes: run the ostrel_art target")
  endif()
endforeach()
