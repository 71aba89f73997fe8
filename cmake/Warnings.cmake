# Warnings every target of the project compiles with.
function(quillspire_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough -Wcast-qual -Wformat=2)
  if(QUILLSPIRE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
