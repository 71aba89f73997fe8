# Compiles every file of a directory into a static library as a read-only table of Brotli
# streams: quillspire_embed_directory(TARGET DIR FUNCTION) defines
# `std::span<const quillspire_lib::EmbeddedFile> quillspire_lib::FUNCTION()` (declared by the
# caller). Keys are the paths inside DIR with a leading "/". The file list is re-read when
# files appear or disappear; each file is compressed again when it changes.
find_program(QUILLSPIRE_BROTLI brotli REQUIRED)
set(QUILLSPIRE_ASSET_TABLE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GenerateAssetTable.cmake)

function(quillspire_embed_directory target dir function_name)
  set(files)
  if(IS_DIRECTORY ${dir})
    file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*)
    list(SORT files)
  endif()
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  file(MAKE_DIRECTORY ${out_dir})
  set(keys)
  set(sources)
  set(streams)
  set(index 0)
  foreach(relative IN LISTS files)
    set(stream ${out_dir}/${index}.br)
    add_custom_command(OUTPUT ${stream}
      COMMAND ${QUILLSPIRE_BROTLI} --quality=11 --force --output=${stream} ${dir}/${relative}
      DEPENDS ${dir}/${relative}
      COMMENT "Compressing ${relative}" VERBATIM)
    list(APPEND keys "/${relative}")
    list(APPEND sources ${dir}/${relative})
    list(APPEND streams ${stream})
    math(EXPR index "${index} + 1")
  endforeach()
  set(manifest ${out_dir}/manifest.cmake)
  file(CONFIGURE OUTPUT ${manifest} CONTENT
"set(ASSET_KEYS [==[${keys}]==])
set(ASSET_SOURCES [==[${sources}]==])
set(ASSET_STREAMS [==[${streams}]==])
set(ASSET_FUNCTION ${function_name})
set(ASSET_SYMBOL_PREFIX qs_${target})
")
  set(table ${out_dir}/${function_name}.cpp)
  add_custom_command(OUTPUT ${table}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest} -DOUTPUT=${table}
            -P ${QUILLSPIRE_ASSET_TABLE_SCRIPT}
    DEPENDS ${streams} ${sources} ${manifest} ${QUILLSPIRE_ASSET_TABLE_SCRIPT}
    COMMENT "Generating the embedded file table ${function_name}" VERBATIM)
  add_library(${target} STATIC ${table})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()
