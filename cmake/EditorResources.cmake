# The editor's bitmaps travel as resources of a Windows plug-in binary (the
# VST 2 DLL and the VST 3 module alike).
#
#   ostrel_editor_resources(TARGET)
function(ostrel_editor_resources target)
  set(script ${CMAKE_SOURCE_DIR}/resources/OstrelSynth.rc)
  if(NOT EXISTS ${script})
    return()
  endif()
  enable_language(RC)
  target_sources(${target} PRIVATE ${script})
  # windres reports no dependencies: a changed bitmap must still rebuild the script.
  file(GLOB bitmaps ${CMAKE_SOURCE_DIR}/resources/*.bmp)
  set_source_files_properties(${script} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${bitmaps}")
  target_include_directories(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:RC>:${CMAKE_SOURCE_DIR}/resources>
    $<$<COMPILE_LANGUAGE:RC>:${CMAKE_BINARY_DIR}/resources>)
endfunction()
