# Build-time step of quillspire_embed_directory: writes the C++ table that links the Brotli
# streams in with .incbin and records each file's raw size beside its stream.
include(${MANIFEST})

function(cpp_quoted out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(blobs "")
set(entries "")
list(LENGTH ASSET_KEYS count)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET ASSET_KEYS ${i} key)
    list(GET ASSET_SOURCES ${i} source)
    list(GET ASSET_STREAMS ${i} stream)
    file(SIZE ${source} raw_size)
    set(symbol ${ASSET_SYMBOL_PREFIX}_${i})
    if(stream MATCHES "[\"\\\\]")
      message(FATAL_ERROR "The build directory path must not hold quotes or back-slashes: ${stream}")
    endif()
    cpp_quoted(key_text "${key}")
    string(APPEND blobs
"asm(\".section .rodata\\n.balign 16\\n.globl ${symbol}_begin\\n.hidden ${symbol}_begin\\n\"
    \"${symbol}_begin:\\n.incbin \\\"${stream}\\\"\\n.globl ${symbol}_end\\n\"
    \".hidden ${symbol}_end\\n${symbol}_end:\\n.previous\\n\");
extern \"C\" const unsigned char ${symbol}_begin[], ${symbol}_end[];
")
    string(APPEND entries
"      {${key_text}, {${symbol}_begin, ${symbol}_end}, ${raw_size}},\n")
  endforeach()
endif()

if(count GREATER 0)
  set(body "  static const EmbeddedFile files[] = {\n${entries}  };\n  return files;")
else()
  set(body "  return {};")
endif()

file(WRITE ${OUTPUT}
"// Generated at build time from the front end's build output; do not edit.
#include <span>

#include \"config/embedded_assets.h\"

${blobs}
namespace quillspire_lib {

std::span<const EmbeddedFile> ${ASSET_FUNCTION}() {
${body}
}

}  // namespace quillspire_lib
")
