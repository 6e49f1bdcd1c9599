# SPDX-License-Identifier: MIT
# domustak_platform_library(name deps...): a run-time library of every .cpp
# in this folder, publishing this folder's include/ and nothing else.
function(domustak_platform_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
