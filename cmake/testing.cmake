# GoogleTest from Debian's sources (/usr/src/googletest); elsewhere an installed GTest package.
set(QUORVEL_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest source tree")
if(EXISTS "${QUORVEL_GTEST_SOURCE}/CMakeLists.txt")
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${QUORVEL_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  # Third-party code: keep our warning flags off it.
  foreach(t gtest gtest_main gmock gmock_main)
    if(TARGET ${t})
      target_compile_options(${t} PRIVATE -w)
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
  add_library(gtest ALIAS GTest::gtest)
  add_library(gtest_main ALIAS GTest::gtest_main)
  add_library(gmock ALIAS GTest::gmock)
endif()

# quorvel_add_gtest(<name> SOURCES ... LIBS ...)
# One CTest entry per test program; under the MinGW build CTest runs it through Wine.
function(quorvel_add_gtest name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} gmock gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(MINGW)
    target_link_options(${name} PRIVATE -mconsole)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
endfunction()

# quorvel_copy_programs(<test> <folder> <program targets>...)
# Keeps copies of programs in a folder for a test program to start, refreshed
# whenever a program is rebuilt (a copy made only when the test relinks goes stale).
function(quorvel_copy_programs test folder)
  set(outputs)
  foreach(program ${ARGN})
    set(out "${folder}/${program}.exe")
    add_custom_command(OUTPUT "${out}"
                       COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
                       COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> "${out}"
                       DEPENDS ${program} VERBATIM)
    list(APPEND outputs "${out}")
  endforeach()
  add_custom_target(${test}_programs ALL DEPENDS ${outputs})
  add_dependencies(${test} ${test}_programs)
endfunction()
