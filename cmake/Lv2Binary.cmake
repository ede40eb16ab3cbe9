# One binary of the LV2 bundle (the plug-in or its UI): a module named
# OUTPUT.so in the bundle folder, exporting only what its version script
# names, with every symbol resolved at link time.
#   ostrel_lv2_binary(TARGET OUTPUT SOURCE LIBRARY EXPORT_MAP)
function(ostrel_lv2_binary target output source library export_map)
  add_library(${target} MODULE ${source})
  target_link_libraries(${target} PRIVATE ${library})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${output}
    SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${OSTREL_LV2_BUNDLE})
  ostrel_export_map(${target} ${export_map})
  add_dependencies(${target} ostrel_lv2_turtle)
endfunction()
