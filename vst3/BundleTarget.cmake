# OstrelSynth.vst3, the bundle a VST 3 host loads: the binary sits in the
# folder of its platform, named as the bundle is (a host looks for exactly
# that name). Only the factory and the module hooks are exported.
set(OSTREL_VST3_BUNDLE ${CMAKE_BINARY_DIR}/OstrelSynth.vst3 CACHE INTERNAL "The VST 3 bundle the build makes")
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(OSTREL_VST3_PLATFORM x86_64-win)
  else()
    set(OSTREL_VST3_PLATFORM x86-win)
  endif()
else()
  set(OSTREL_VST3_PLATFORM x86_64-linux)
endif()

add_library(OstrelSynthVst3 MODULE ${CMAKE_CURRENT_LIST_DIR}/Entry.cpp)
target_link_libraries(OstrelSynthVst3 PRIVATE ostrel_vst3)
set_target_properties(OstrelSynthVst3 PROPERTIES
  PREFIX ""
  OUTPUT_NAME OstrelSynth
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${OSTREL_VST3_BUNDLE}/Contents/${OSTREL_VST3_PLATFORM}
  RUNTIME_OUTPUT_DIRECTORY ${OSTREL_VST3_BUNDLE}/Contents/${OSTREL_VST3_PLATFORM})

if(WIN32)
  set_target_properties(OstrelSynthVst3 PROPERTIES SUFFIX ".vst3")
  target_sources(OstrelSynthVst3 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/OstrelSynthVst3.def)
  # 32-bit: the .def's plain names are the __stdcall entries, on purpose.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(OstrelSynthVst3 PRIVATE -Wl,--enable-stdcall-fixup)
  endif()
  ostrel_editor_resources(OstrelSynthVst3)
else()
  set_target_properties(OstrelSynthVst3 PROPERTIES SUFFIX ".so")
  ostrel_export_map(OstrelSynthVst3 ${CMAKE_CURRENT_LIST_DIR}/OstrelSynth.map)
endif()
