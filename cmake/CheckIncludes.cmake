# Run as `cmake -DROOT=<source dir> -P CheckIncludes.cmake` at every build: refuses an include
# whose path climbs a folder (`#include "../lib/dispatcher.h"`). Such a path is looked up
# beside the including file, under src/, where every module lies, so it would bypass the
# include roots by which a module sees only the modules it names (cmake/Modules.cmake).
set(pattern "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*/)?\\.\\.[/\">]")
set(found "")
foreach(folder src tests bench fuzz)
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp
       ${ROOT}/${folder}/*.cc ${ROOT}/${folder}/*.c)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "${pattern}")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH name ${ROOT} ${file})
      string(STRIP "${line}" line)
      string(APPEND found "  ${name}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Includes that climb a folder; name the module's folder from its include "
                      "root instead (\"db/paths.h\"), and the module in USES:\n${found}")
endif()
