# One static library per source folder, linked in the order of the layers (ARCHITECTURE.md).
#
#   quillspire_module(TARGET FOLDER SOURCES file... USES module... [LIBRARIES lib...])
#
# FOLDER is the module's path below src/, and its SOURCES are named from there.
# A module sees only its own folder and the folders of the modules it USES: each module gets
# an include root of its own in the build tree holding one link, FOLDER -> src/FOLDER, and
# passes it on to whatever links the module. An include of a folder above, or of one the
# module does not use, is not found and fails to compile; a call into one fails to link.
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
  target_link_libraries(${target} PUBLIC ${MODULE_USES} ${MODULE_LIBRARIES})
  quillspire_warnings(${target})
endfunction()
