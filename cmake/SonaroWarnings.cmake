# Warnings on every target of the project, and errors in the builds CI runs (SONARO_WERROR).
# Set per target rather than per folder, so that nothing brought in from outside inherits them.

function(sonaro_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${SONARO_WERROR}>:-Werror>)
  endif()
endfunction()

# Every library and program defined in folder and the folders below it.
function(sonaro_warnings_below folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      sonaro_warnings(${target})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(below IN LISTS folders)
    sonaro_warnings_below(${below})
  endforeach()
endfunction()
