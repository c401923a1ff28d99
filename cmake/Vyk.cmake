# Helpers that let each subsystem folder describe itself in a few lines.

# VYK_SANITIZE=address,undefined (or thread) builds everything with those sanitizers; the
# test target runs the tag tests that way, where malformed files must never crash.
set(VYK_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
if(VYK_SANITIZE)
  add_compile_options(-fsanitize=${VYK_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VYK_SANITIZE})
  # The instrumentation's data in an ASan/UBSan program (globals' and types' descriptions)
  # holds some 480,000 addresses: in a position-independent program ld.so relocates them at
  # every start, a fifth of a short test's processor time; here the linker does it once.
  if(VYK_SANITIZE MATCHES "address|undefined" AND NOT VYK_SANITIZE MATCHES "thread")
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -no-pie")
  endif()
endif()

# Debug information goes into a .dwo file beside each object instead of through the linker
# into every program: the links of the window tests, each of which holds the whole player,
# then read and write a fraction of the bytes. The gold linker, part of binutils, links
# the same programs in less time than the default one.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf>)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=gold VYK_HAVE_GOLD)
  if(VYK_HAVE_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()

# The test programs' own code is compiled without optimisation and with line tables only:
# it is most of what the build compiles (gtest's and Qt's headers in every file), runs
# little, and a failure's backtrace still names files and lines. The player's code they
# link keeps the build type's flags.
set(VYK_TEST_COMPILE_OPTIONS "-O0;-g1" CACHE STRING "Compile options of the test programs' own files")
# Those files are compiled by clang where it is installed (`make test` installs it): on
# gtest's and Qt's templates at -O0 it takes some 40 % less processor time than gcc and half
# the memory. The player's code keeps the project's compiler, which is the faster of the two
# at -O2. Both follow the same C++ ABI and use the same standard library, so a test program
# links the two kinds of objects as one. A sanitizer build keeps one compiler: each
# compiler's instrumentation needs its own runtime.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT VYK_SANITIZE)
  find_program(VYK_TEST_CXX NAMES clang++ DOC "Compiler of the test programs' own files")
endif()
# vyk_test_compile(TARGET): TARGET's files compiled as a test program's own.
function(vyk_test_compile target)
  target_compile_options(${target} PRIVATE ${VYK_TEST_COMPILE_OPTIONS})
  if(VYK_TEST_CXX)
    set(launcher ${PROJECT_SOURCE_DIR}/cmake/compile-with ${CMAKE_CXX_COMPILER_LAUNCHER} ${VYK_TEST_CXX} --)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
  elseif(VYK_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
# A test file is mostly gtest's and Qt's headers and the code of their templates: the test
# programs are unity builds too. Each test file keeps its names in a namespace named after
# it (`namespace render_test {` after its includes), so that a helper, a case table or a
# `using namespace` of one file never meets, overloads or hides another's in a batch; a
# helper that several files need lives once in a header (tests/support/). gcc's warning
# about a test class whose fixture is in an anonymous namespace is meant for headers
# included by several files; a test file is included once, by its batch. A batch pays for
# those headers once, some 14 processor-seconds, its files 1 to 3 s each: 16 a batch.
set(VYK_TEST_UNITY_BATCH_SIZE 16 CACHE STRING "Test files compiled together in a unity build")

# The player's libraries are compiled a few files at a time (a unity build): every file of
# theirs includes much of Qt, and read once for several files those headers cost a fraction.
# A file whose names at file level (static functions, anonymous namespaces) meet another
# file's in one batch stays alone: list it with vyk_compile_alone(). VYK_UNITY_BUILD=OFF
# compiles every file alone, e.g. to find such a meeting.
option(VYK_UNITY_BUILD "Compile the player's libraries a few files at a time" ON)
set(VYK_UNITY_BATCH_SIZE 16 CACHE STRING "Files compiled together in a unity build")
# vyk_unity(TARGET [BATCH_SIZE n]): TARGET's files compiled in batches of n (VYK_UNITY_BATCH_SIZE).
function(vyk_unity target)
  cmake_parse_arguments(ARG "" "BATCH_SIZE" "" ${ARGN})
  if(NOT ARG_BATCH_SIZE)
    set(ARG_BATCH_SIZE ${VYK_UNITY_BATCH_SIZE})
  endif()
  if(VYK_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ARG_BATCH_SIZE}
      UNITY_BUILD_CODE_BEFORE_INCLUDE "// A redefinition or an ambiguous call in the file below: it shares a name at file level with a file above; list it in its folder's vyk_compile_alone() (cmake/Vyk.cmake).")
  endif()
endfunction()
# A class's moc code is included at the end of the .cpp beside its header
# (`#include "moc_NAME.cpp"`), so it compiles in that file's batch: AUTOMOC otherwise compiles
# it in a file of its own for each library (mocs_compilation.cpp), which reads most of Qt's
# headers once more, 6 to 16 processor-seconds a library. A header left out still works:
# its moc code goes to mocs_compilation.cpp.
# vyk_compile_alone(FILES ...): files of the calling folder left out of the unity build.
function(vyk_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# vyk_subsystem(NAME [QT Core Network ...] [DEPS other-targets ...] [PKG pkgconfig-targets ...])
# Builds every .cpp directly in the folder (and its format sub-folders, but not ui/) into
# the library vyk_NAME. The window code in ui/ becomes the library vyk_NAME_ui, which links
# vyk_NAME and the core's shared widgets vyk_core_ui; the program's top (src/app) links
# every window library.
function(vyk_subsystem name)
  cmake_parse_arguments(ARG "" "" "QT;DEPS;PKG" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/ui/")
  set(target vyk_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    vyk_unity(${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    foreach(component ${ARG_QT})
      target_link_libraries(${target} PUBLIC Qt6::${component})
    endforeach()
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PKG})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()

  file(GLOB_RECURSE ui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  if(ui_sources)
    add_library(${target}_ui STATIC ${ui_sources})
    vyk_unity(${target}_ui)
    target_include_directories(${target}_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target}_ui PUBLIC ${target} Qt6::Widgets Qt6::Network)
    if(NOT name STREQUAL "core")
      target_link_libraries(${target}_ui PUBLIC vyk_core_ui)
    endif()
    set_property(GLOBAL APPEND PROPERTY VYK_UI_LIBRARIES ${target}_ui)
  endif()
endfunction()

# vyk_tests(LIBS targets ...): every *_test.cpp in the calling folder, linked only against
# the named libraries. A folder's tests are one program, tests_<folder>: the window tests link
# the whole player, and a link of it per test file made the build slow and its folder huge.
# ctest still lists and runs each test alone (a process of its own, by gtest filter), and
# <folder>_<file name> builds the program that holds that file's tests.
# With VYK_TEST_PROGRAM_PER_FILE (the default under VYK_SANITIZE) each file stays a program
# of its own, so that a sanitizer run builds only the files it runs (the tests_<folder>
# target then builds them all); a run of a whole folder is cheaper with it OFF.
if(VYK_SANITIZE)
  set(vyk_per_file_default ON)
else()
  set(vyk_per_file_default OFF)
endif()
option(VYK_TEST_PROGRAM_PER_FILE "A program for each test file instead of one for each folder" ${vyk_per_file_default})
function(vyk_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT tests)
    return()
  endif()
  if(VYK_TEST_PROGRAM_PER_FILE)
    add_custom_target(tests_${folder})
    foreach(test_source ${tests})
      get_filename_component(test_name ${test_source} NAME_WE)
      vyk_test_program(${folder}_${test_name} ${folder} "${ARG_LIBS}" ${test_source})
      add_dependencies(tests_${folder} ${folder}_${test_name})
    endforeach()
  else()
    vyk_test_program(tests_${folder} ${folder} "${ARG_LIBS}" ${tests})
    foreach(test_source ${tests})
      get_filename_component(test_name ${test_source} NAME_WE)
      add_custom_target(${folder}_${test_name})
      add_dependencies(${folder}_${test_name} tests_${folder})
    endforeach()
  endif()
endfunction()

# Each test runs in a child forked by its program's fork server (tests/support/forkserver.h):
# a program that links the player spends more time loading its libraries than most of its
# tests run. A sanitizer build starts each test as a program of its own.
if(VYK_SANITIZE)
  set(VYK_TEST_FORK_SERVER_DEFAULT OFF)
else()
  set(VYK_TEST_FORK_SERVER_DEFAULT ON)
endif()
option(VYK_TEST_FORK_SERVER "Run each test in a child of its program's fork server" ${VYK_TEST_FORK_SERVER_DEFAULT})

# vyk_test_program(TARGET FOLDER LIBS SOURCES ...): one gtest program, its tests known to ctest.
function(vyk_test_program target folder libs)
  add_executable(${target} ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${libs} Qt6::Test GTest::gtest vyk_test_main GTest::gmock)
  if(VYK_TEST_FORK_SERVER)
    # gtest_discover_tests puts a target's emulator before each test's command.
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR $<TARGET_FILE:vyk-test-launch>)
    add_dependencies(${target} vyk-test-launch)
  endif()
  target_compile_definitions(${target} PRIVATE VYK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  vyk_test_compile(${target})
  vyk_unity(${target} BATCH_SIZE ${VYK_TEST_UNITY_BATCH_SIZE})
  # The fixture files that outside programs make are kept in the build tree
  # (tests/support/fixturecache.h). A parameterized test is named as gtest names it (its
  # suite's name generator, else the case's number), not by its printed parameter: a struct
  # without a printer prints its raw bytes, pointers and padding, which differ between builds.
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      ENVIRONMENT_MODIFICATION "VYK_FIXTURE_CACHE=set:${PROJECT_BINARY_DIR}/test-fixtures"
      TIMEOUT 300 LABELS ${folder})
endfunction()

# vyk_test_target(VAR FOLDER TEST): the program that holds tests/FOLDER/TEST.cpp, for that
# file's own settings (a definition, a library, a tool it runs).
function(vyk_test_target var folder test_name)
  if(VYK_TEST_PROGRAM_PER_FILE)
    set(${var} ${folder}_${test_name} PARENT_SCOPE)
  else()
    set(${var} tests_${folder} PARENT_SCOPE)
  endif()
endfunction()

