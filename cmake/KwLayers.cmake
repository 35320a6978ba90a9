# One library target per layer. Sources are picked up from the layer's folder, so adding a
# unit needs no CMake edit; a layer links only the layers below it.

set(KW_WARNINGS -Wall -Wextra)

if(KW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KW_FUZZ)
  # Instrument everything for coverage; the fuzz targets add the libFuzzer main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# kw_link_whole(NAME ARCHIVE): NAME, the target consumers link, brings in every object of the
# static library ARCHIVE (built as lib<NAME>.a). Classes that only register themselves with the
# class registry (KW_PUBLISHED) would otherwise be dropped by the linker from a program that
# names them in a form file alone. Targets that add sources or private settings to a layer use
# <NAME>_archive.
function(kw_link_whole name archive)
  set_target_properties(${archive} PROPERTIES OUTPUT_NAME ${name})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${archive}>")
endfunction()

# kw_add_layer(NAME DIR [DEPS target...] [PUBLIC_LIBS lib...])
function(kw_add_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${dir}/*.h)
  if(srcs)
    add_library(${name}_archive STATIC ${srcs} ${hdrs})
    target_include_directories(${name}_archive PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name}_archive PRIVATE ${KW_WARNINGS})
    target_link_libraries(${name}_archive PUBLIC ${L_DEPS} ${L_LIBS})
    kw_link_whole(${name} ${name}_archive)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPS} ${L_LIBS})
  endif()
endfunction()

# kw_test_paths(TARGET): KW_TEST_DATA_DIR and KW_TEST_OUT_DIR for a test program, as calls
# into one generated file, so the absolute paths stay out of every other compile command.
function(kw_test_paths target)
  set(gen ${PROJECT_BINARY_DIR}/kw_test_paths.cpp)
  file(CONFIGURE OUTPUT ${gen} CONTENT
       "const char* KwTestDataDir() { return \"${PROJECT_SOURCE_DIR}/tests/data\"; }
const char* KwTestOutDir() { return \"${PROJECT_BINARY_DIR}/test-artefacts\"; }
")
  target_sources(${target} PRIVATE ${gen})
  target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/TestPaths.h)
  target_compile_definitions(${target} PRIVATE "KW_TEST_DATA_DIR=::KwTestDataDir()" "KW_TEST_OUT_DIR=::KwTestOutDir()")
endfunction()

# kw_add_test_suite(NAME DIR DEPS...) : one GoogleTest executable per layer, one CTest entry.
function(kw_add_test_suite name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${KW_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  kw_test_paths(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "KWSKIN_DRIVER=headless;XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-config")
endfunction()

# kw_add_bench(NAME DIR DEPS...) : one Google Benchmark executable per layer.
function(kw_add_bench name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${KW_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark_main)
endfunction()
