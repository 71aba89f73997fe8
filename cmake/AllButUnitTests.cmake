# quillspire_all_but_unit_tests: every target a plain build makes except the unit test
# executable, whose tests `make test` runs in the sanitizer tree instead, asserts on
# (scripts/run-tests.sh builds this target in the program's tree). Gathered from the source
# tree, so a target added later is part of it without being named here.

function(quillspire_buildable_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    quillspire_buildable_targets(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(quillspire_add_all_but_unit_tests)
  quillspire_buildable_targets(${PROJECT_SOURCE_DIR} targets)
  add_custom_target(quillspire_all_but_unit_tests)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       AND NOT excluded AND NOT target STREQUAL "quillspire_unit_tests")
      add_dependencies(quillspire_all_but_unit_tests ${target})
    endif()
  endforeach()
endfunction()
