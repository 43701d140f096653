# redslice_game_library(<name> DEPENDS <targets...>)
# One static library per game folder; every .cpp in the folder (not in subfolders) is part
# of it, so engineers adding files need not edit the list.
function(redslice_game_library name)
  cmake_parse_arguments(L "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_DEPENDS})
endfunction()
