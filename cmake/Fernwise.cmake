# Shared compile settings and helpers for Fernwise's libraries, tests and benchmarks.

set(FERNWISE_WARNINGS -Wall -Wextra -Wconversion -Wsign-conversion -Wshadow -Werror)

# The real-file corpus lives in "shared/corpus" beside the checkout; a linked worktree sits one folder deeper.
set(FERNWISE_CORPUS_DIR "${PROJECT_SOURCE_DIR}/../shared/corpus")
if(NOT EXISTS "${FERNWISE_CORPUS_DIR}" AND EXISTS "${PROJECT_SOURCE_DIR}/../../shared/corpus")
  set(FERNWISE_CORPUS_DIR "${PROJECT_SOURCE_DIR}/../../shared/corpus")
endif()

# The libFuzzer build (clang): coverage and sanitizers everywhere; the fuzz programs link libFuzzer itself.
# Warnings stay warnings there: the sanitizer build is where they fail.
if(FERNWISE_FUZZ)
  list(REMOVE_ITEM FERNWISE_WARNINGS -Werror)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
endif()

if(FERNWISE_SANITIZE)
  set(FERNWISE_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${FERNWISE_SAN_FLAGS})
  add_link_options(${FERNWISE_SAN_FLAGS})
endif()

# fernwise_library(NAME [SHARED] DEPS dep...)
# A library made of every .cpp/.h in the calling folder.
function(fernwise_library name)
  cmake_parse_arguments(FL "SHARED" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB cpp_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT cpp_sources)
    # A folder whose units have not landed yet: nothing to compile, but its dependents still link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${FL_DEPS})
    return()
  endif()
  if(FL_SHARED)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_compile_options(${name} PRIVATE ${FERNWISE_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${FL_DEPS})
endfunction()

# fernwise_test(NAME DIR folder DEPS dep...)
# One test program made of every *_test.cpp in tests/<folder>; each test runs in a process of its own, and the
# whole program runs once more in one process in a random order, so that state one test leaves behind fails.
function(fernwise_test name)
  cmake_parse_arguments(FT "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${FT_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${FERNWISE_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    FERNWISE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    FERNWISE_CORPUS="${FERNWISE_CORPUS_DIR}")
  target_link_libraries(${name} PRIVATE fernwise_testmain ${FT_DEPS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  # The whole program in one run, in a random order: the sum of its tests' times, so more room than one test
  # gets (under a parallel ctest on a busy machine 300 s was seen to run out).
  add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle)
  set_tests_properties(${name}.shuffled PROPERTIES TIMEOUT 900)
endfunction()
