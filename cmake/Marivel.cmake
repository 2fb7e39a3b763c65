# Common settings for our own targets. The fuzz build (tests/fuzz) keeps the warnings, which the
# other builds make errors.
add_library(marivel_options INTERFACE)
target_compile_options(marivel_options INTERFACE -Wall -Wextra -fno-strict-aliasing)
if(NOT MARIVEL_FUZZ)
  target_compile_options(marivel_options INTERFACE -Werror)
endif()
target_include_directories(marivel_options INTERFACE ${PROJECT_SOURCE_DIR})
if(MARIVEL_NO_POOL)
  target_compile_definitions(marivel_options INTERFACE MARIVEL_NO_POOL=1)
endif()
if(MARIVEL_DEVELOPER)
  target_compile_definitions(marivel_options INTERFACE MARIVEL_DEVELOPER=1)
endif()

# Source paths in log lines and checks are relative to the project, not to the build machine.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# -flifetime-dse=1 also for code we do not own, so inlined constructors never drop the pool's zero
# fill (gcc's flag; clang's builds, the test command's sanitised one and the fuzz build, have the
# pool off).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-flifetime-dse=1)
endif()

# Line tables only: sanitizer stack traces keep their files and lines, the compiler does half the work.
if(MARIVEL_DEBUG_INFO STREQUAL "lines")
  add_compile_options($<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
elseif(NOT MARIVEL_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "MARIVEL_DEBUG_INFO is full or lines, not ${MARIVEL_DEBUG_INFO}")
endif()

# lld links the large sanitised test programs several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld MARIVEL_HAVE_LLD)
if(MARIVEL_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(MARIVEL_SANITIZE OR MARIVEL_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# The fuzz build: every library instrumented for libFuzzer, whose main the fuzz programs link.
if(MARIVEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MARIVEL_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Unity builds: a library's or a test program's sources compile in batches (by default one batch a
# library or program), one compiler run a batch, which parses the common headers and emits the
# shared inline code once a batch instead of once a source. Names in unnamed namespaces must then
# differ across a folder's sources (in the sources after it, such a name also hides a helper of the
# same name that they take from another namespace), and a class outside the unnamed namespace may
# not derive from one inside it (a test fixture's TEST_F cases go in its namespace too), which gcc's
# -Wsubobject-linkage reports of an included source. A library's source that cannot join is listed
# ALONE in marivel_library (or marivel_unity). The default, one batch a library (MARIVEL_UNITY_BATCH
# 0), is the least work for a build from scratch, CI's and the README's, and the most for a rebuild
# after a change: -DMARIVEL_UNITY=OFF, the edit loop's build (docs/DEVELOPING.md), compiles each
# source alone, which CI checks of every source a change touches (tools/check-sources-alone.py);
# -DMARIVEL_UNITY_BATCH=8 makes batches of eight sources. The test programs' batches are of the
# same size (0: a whole program).
option(MARIVEL_UNITY "Compile the libraries and the test programs in unity batches" ON)
set(MARIVEL_UNITY_BATCH 0 CACHE STRING "Sources in a unity batch (0: a whole library or test program)")

# marivel_unity(<target> [sources compiled alone...])
function(marivel_unity target)
  if(NOT MARIVEL_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MARIVEL_UNITY_BATCH})
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# marivel_unity_sources(<variable> <target> <sources...>): a test program's sources in unity batches
# of MARIVEL_UNITY_BATCH (0: the whole program), written here rather than by cmake, whose batches
# link last first: a program's test cases run in the order the sources are linked, the same as
# without unity builds.
function(marivel_unity_sources variable target)
  if(NOT MARIVEL_UNITY)
    set(${variable} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(batches)
  set(includes)
  set(count 0)
  list(LENGTH ARGN total)
  set(size ${MARIVEL_UNITY_BATCH})
  if(size EQUAL 0)
    set(size ${total})
  endif()
  foreach(source ${ARGN})
    string(APPEND includes "#include \"${source}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR rest "${count} % ${size}")
    if(rest EQUAL 0 OR count EQUAL total)
      math(EXPR batch "(${count} - 1) / ${size}")
      set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${batch}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "// Generated by marivel_unity_sources (cmake/Marivel.cmake).\n${includes}")
      list(APPEND batches ${file})
      set(includes)
    endif()
  endforeach()
  set(${variable} ${batches} PARENT_SCOPE)
endfunction()

# marivel_library(<folder> [DEPS ...] [ALONE ...] [BASE ... [BASE_DEPS ...]]): one static library per
# subsystem folder from its sources; ALONE names sources (relative to the folder) kept out of the unity
# batches; BASE the sources of a small library of their own, marivel_<folder>_base (linked to
# BASE_DEPS), which the folder's library links: what a lower layer or a program takes alone of the
# folder (the core library and the fuzz targets take the platform layer's files, heap settings and
# switches), so that a build of those compiles nothing else of it, and any other source the base
# comes to need fails every build at once.
function(marivel_library folder)
  cmake_parse_arguments(ML "" "" "DEPS;ALONE;BASE;BASE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.c)
  # Programs of a folder live in its main/ and tools/ subfolders, outside the library.
  list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${folder}/(main|tools)/")
  set(target marivel_${folder})
  if(ML_BASE)
    list(TRANSFORM ML_BASE PREPEND ${PROJECT_SOURCE_DIR}/${folder}/)
    list(REMOVE_ITEM srcs ${ML_BASE})
    marivel_static_library(${target}_base "${ML_BASE}" "${ML_BASE_DEPS}" "")
    list(APPEND ML_DEPS ${target}_base)
  endif()
  if(srcs)
    marivel_static_library(${target} "${srcs}" "${ML_DEPS}" "${ML_ALONE}")
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE marivel_options ${ML_DEPS})
  endif()
endfunction()

# marivel_static_library(<target> <sources> <deps> <sources compiled alone>): a library of ours
# (marivel_library).
function(marivel_static_library target sources deps alone)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC marivel_options ${deps})
  # Sanitised libraries at -O1: a quarter less compile time, the same test run time.
  if(MARIVEL_SANITIZE OR MARIVEL_FUZZ)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
  endif()
  marivel_unity(${target} ${alone})
endfunction()

# A file built into a target as a byte array: marivel_embed(<target> <file> <symbol> <header>
# <namespace>) defines <namespace>::<symbol>[] and <symbol>Size, as declared in <header> (a path
# from the project's top).
function(marivel_embed target file symbol header namespace)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  file(RELATIVE_PATH from ${PROJECT_SOURCE_DIR} ${file})
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp CONTENT
"// Generated from ${from} by marivel_embed (cmake/Marivel.cmake).
#include \"${header}\"

namespace ${namespace} {

const unsigned char ${symbol}[] = {
@bytes@
};
const std::size_t ${symbol}Size = sizeof ${symbol};

}  // namespace ${namespace}
" @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
endfunction()

# marivel_tool(<target>): a developer's program that no package ships (a folder's tools/). Built by
# default only with the tests, which run it; otherwise when named, so that the default build, and
# cmake --install and cpack, which build it first, make only what is installed.
function(marivel_tool target)
  if(NOT MARIVEL_TESTS OR MARIVEL_FUZZ)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()
