# The plug-in binary a host loads: OstrelSynth.so on Linux, OstrelSynth.dll
# (32-bit) and OstrelSynth64.dll (64-bit) on Windows. Its own code is the
# exported entry and, on Windows, the load hook; everything else comes from
# ostrel_core. Only VSTPluginMain and main are exported.


add_library(OstrelSynth MODULE ${CMAKE_CURRENT_LIST_DIR}/Entry.cpp)
target_link_libraries(OstrelSynth PRIVATE ostrel_core)
set_target_properties(OstrelSynth PROPERTIES
  PREFIX ""
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set_target_properties(OstrelSynth PROPERTIES OUTPUT_NAME OstrelSynth64)
  else()
    set_target_properties(OstrelSynth PROPERTIES OUTPUT_NAME OstrelSynth)
  endif()
  target_sources(OstrelSynth PRIVATE ${CMAKE_CURRENT_LIST_DIR}/OstrelSynth.def)
  # The editor's bitmaps travel as resources of the DLL.
  ostrel_editor_resources(OstrelSynth)
else()
  set_target_properties(OstrelSynth PROPERTIES OUTPUT_NAME OstrelSynth SUFFIX ".so")
  ostrel_export_map(OstrelSynth ${CMAKE_CURRENT_LIST_DIR}/OstrelSynth.map)
endif()
