# Each layer of the code is a static library whose include root holds only
# its own folder; it sees the folders of the layers it links (PUBLIC, so
# they reach whoever links it) and no others. An include of a higher layer's
# header therefore fails to build. Headers are written "layer/File.h" from
# the source root, so the root of layer L is a folder holding one link,
# L -> the source folder.
#
#   ostrel_layer(NAME FOLDER [INTERFACE])  makes the library ostrel_NAME
function(ostrel_layer name folder)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  # Made again at each configure, so that a moved source tree is followed.
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  if(ARGV2 STREQUAL "INTERFACE")
    add_library(ostrel_${name} INTERFACE)
    target_include_directories(ostrel_${name} INTERFACE ${root})
    return()
  endif()
  add_library(ostrel_${name} STATIC)
  target_include_directories(ostrel_${name} PUBLIC ${root})
  # The code's symbols stay inside the plug-in binary.
  set_target_properties(ostrel_${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  set_property(GLOBAL APPEND PROPERTY OSTREL_LAYER_LIBRARIES ostrel_${name})
endfunction()
