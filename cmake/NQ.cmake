# Shared build rules: warnings as errors in our own code, one library per folder,
# one test program per tests/<folder>/test_*.cpp file.

function(nq_warnings target)
  # -Wrestrict: GCC 12 reports false positives inside std::string at -O3.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-restrict)
endfunction()

# nq_folder_library(<name> [QT] [EXCLUDE <files...>] DEPS <libs...>)
# Builds every .cpp of the calling folder and its subfolders (but the excluded ones,
# such as a program's main.cpp) into the static library <name>.
function(nq_folder_library name)
  cmake_parse_arguments(A "QT" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(ex ${A_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  # A folder that has no code yet still gives a library, so its users link.
  set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
  if(NOT EXISTS ${empty})
    file(WRITE ${empty} "// folder library anchor\n")
  endif()
  list(APPEND sources ${empty})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  nq_warnings(${name})
endfunction()

# nq_test_support(<folder>): the helpers of tests/<folder>/support/*.cpp as one static
# library, nq_test_support_<folder>, compiled once and linked by every test program
# that uses them (included as "support/<name>.h"). It is made where it is first
# named; nq_tests(<folder>) links it against the folder's DEPS and the support
# libraries of the folders it names after SUPPORT. A folder without helpers gives an
# interface library that carries only its include folder.
function(nq_test_support folder)
  set(lib nq_test_support_${folder})
  if(TARGET ${lib})
    return()
  endif()
  get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR}/../${folder} ABSOLUTE)
  file(GLOB helpers CONFIGURE_DEPENDS ${dir}/support/*.cpp)
  if(helpers)
    add_library(${lib} STATIC ${helpers})
    set_target_properties(${lib} PROPERTIES AUTOMOC ON)
    target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR} ${dir})
    target_link_libraries(${lib} PUBLIC GTest::gtest GTest::gmock)
    target_compile_definitions(${lib} PRIVATE
      NQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NQ_BINARY_DIR="${CMAKE_BINARY_DIR}")
    nq_warnings(${lib})
  else()
    add_library(${lib} INTERFACE)
    target_include_directories(${lib} INTERFACE ${CMAKE_SOURCE_DIR} ${dir})
  endif()
endfunction()

# nq_tests(<folder> DEPS <libs...> [SUPPORT <folders...>]): one GoogleTest program per
# test_*.cpp in tests/<folder>, linked with the support library of its folder and of
# each named test folder.
function(nq_tests folder)
  cmake_parse_arguments(A "" "" "DEPS;SUPPORT" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  nq_test_support(${folder})
  set(others)
  set(support_dirs)
  foreach(other ${A_SUPPORT})
    nq_test_support(${other})
    list(APPEND others nq_test_support_${other})
    list(APPEND support_dirs ${CMAKE_CURRENT_SOURCE_DIR}/../${other})
  endforeach()
  # The helpers may use the other helpers and whatever the tests link.
  get_target_property(type nq_test_support_${folder} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_link_libraries(nq_test_support_${folder} ${scope} ${others} ${A_DEPS})
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${src})
    set_target_properties(${target} PROPERTIES AUTOMOC ON
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR} ${support_dirs})
    # The support libraries come first on the link line, ahead of the libraries they use.
    target_link_libraries(${target} PRIVATE nq_test_support_${folder} ${others} ${A_DEPS}
      GTest::gtest GTest::gmock nq_test_main)
    target_compile_definitions(${target} PRIVATE
      NQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NQ_BINARY_DIR="${CMAKE_BINARY_DIR}")
    nq_warnings(${target})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endforeach()
endfunction()
