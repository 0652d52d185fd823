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

# nq_tests(<folder> DEPS <libs...> [SUPPORT <folders...>]): one GoogleTest program per
# test_*.cpp in tests/<folder>, with the helpers of its support/ folder and of the
# support/ folders of the named test folders (included as "support/<name>.h").
function(nq_tests folder)
  cmake_parse_arguments(A "" "" "DEPS;SUPPORT" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  set(support_dirs)
  foreach(other ${A_SUPPORT})
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/../${other}/support/*.cpp)
    list(APPEND helpers ${more})
    list(APPEND support_dirs ${CMAKE_CURRENT_SOURCE_DIR}/../${other})
  endforeach()
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${src} ${helpers})
    set_target_properties(${target} PROPERTIES AUTOMOC ON
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR} ${support_dirs})
    target_link_libraries(${target} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock nq_test_main)
    target_compile_definitions(${target} PRIVATE
      NQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NQ_BINARY_DIR="${CMAKE_BINARY_DIR}")
    nq_warnings(${target})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endforeach()
endfunction()
