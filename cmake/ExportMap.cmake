# A Linux module that exports only what its version script names, with every
# symbol resolved at link time (a symbol missing then would otherwise surface
# only when a host loads it), relinked when the script changes.
#   ostrel_export_map(TARGET EXPORT_MAP)
function(ostrel_export_map target export_map)
  target_link_options(${target} PRIVATE -Wl,--version-script=${export_map})
  if(NOT OSTREL_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${export_map})
endfunction()
