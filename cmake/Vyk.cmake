# Helpers that let each subsystem folder describe itself in a few lines.

# VYK_SANITIZE=address,undefined (or thread) builds everything with those sanitizers; the
# test target runs the tag tests that way, where malformed files must never crash.
set(VYK_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
if(VYK_SANITIZE)
  add_compile_options(-fsanitize=${VYK_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VYK_SANITIZE})
endif()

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
    target_include_directories(${target}_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target}_ui PUBLIC ${target} Qt6::Widgets Qt6::Network)
    if(NOT name STREQUAL "core")
      target_link_libraries(${target}_ui PUBLIC vyk_core_ui)
    endif()
    set_property(GLOBAL APPEND PROPERTY VYK_UI_LIBRARIES ${target}_ui)
  endif()
endfunction()

# vyk_tests(LIBS targets ...): one test program per *_test.cpp in the calling folder,
# linked only against the named libraries.
function(vyk_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  # tests_<folder> builds just this folder's tests, for the sanitizer runs.
  if(NOT TARGET tests_${folder})
    add_custom_target(tests_${folder})
  endif()
  foreach(test_source ${tests})
    get_filename_component(test_name ${test_source} NAME_WE)
    set(target ${folder}_${test_name})
    add_executable(${target} ${test_source})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} Qt6::Test GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${target} PRIVATE VYK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_dependencies(tests_${folder} ${target})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 LABELS ${folder})
  endforeach()
endfunction()
