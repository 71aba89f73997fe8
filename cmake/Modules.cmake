# One static library per source folder, linked in the order of the layers (ARCHITECTURE.md).

# Every module waits for the check that no include climbs a folder (CheckIncludes.cmake), made
# again whenever a source file changes.
file(GLOB_RECURSE quillspire_checked_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/src/* ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.cpp
     ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/bench/*.cpp
     ${PROJECT_SOURCE_DIR}/fuzz/*.h ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/include_check.stamp
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/include_check.stamp
  DEPENDS ${quillspire_checked_sources} ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake
  COMMENT "Checking that no include climbs a folder"
  VERBATIM)
add_custom_target(quillspire_include_check DEPENDS ${CMAKE_BINARY_DIR}/include_check.stamp)

#   quillspire_module(TARGET FOLDER SOURCES file... USES module... [LIBRARIES lib...])
#
# FOLDER is the module's path below src/, and its SOURCES are named from there.
# A module sees only its own folder and the folders of the modules it names in USES: each
# module gets an include root of its own in the build tree holding one link, FOLDER ->
# src/FOLDER, which it passes on to the modules that name it and no further (the modules are
# linked privately: their archives still reach the program, their include roots do not). An
# include of a folder above, or of one the module does not name, is not found and fails to
# compile; a call into one fails to link. A header that includes another module's header
# makes its users name that module too. The LIBRARIES, outside code, are passed on.
function(quillspire_module target folder)
  cmake_parse_arguments(MODULE "" "" "SOURCES;USES;LIBRARIES" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(link ${root}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${link} SYMBOLIC)
  endif()
  list(TRANSFORM MODULE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/src/${folder}/)
  add_library(${target} STATIC ${MODULE_SOURCES})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PRIVATE ${MODULE_USES})
  target_link_libraries(${target} PUBLIC ${MODULE_LIBRARIES})
  add_dependencies(${target} quillspire_include_check)
  quillspire_warnings(${target})
endfunction()
