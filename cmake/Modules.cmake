# Shared build rules: one target per module, warnings as errors.

function(kt_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Only the fuzz preset builds with clang; it flags fields g++ never does (a back pointer kept for later use).
    target_compile_options(${target} PRIVATE -Wno-unused-private-field)
  endif()
endfunction()

# kt_module(<target> [DEPS <targets>...] [SYSTEM_DEPS <targets>...])
# Sources: every .cpp under src/ of the calling folder; public headers under include/.
function(kt_module target)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                         PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    kt_warnings(${target})
    if(KT_DEVELOPMENT)
      target_compile_definitions(${target} PUBLIC KT_DEVELOPMENT=1)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
    if(KT_DEVELOPMENT)
      target_compile_definitions(${target} INTERFACE KT_DEVELOPMENT=1)
    endif()
  endif()
endfunction()

# kt_test(<target> SOURCES ... DEPS ...): a GoogleTest executable registered with CTest.
function(kt_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    return()  # a test folder that has no tests yet
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  kt_warnings(${target})
  target_compile_definitions(${target} PRIVATE KT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "KT_ASSETS_DIR=${CMAKE_SOURCE_DIR}/assets")
endfunction()
