# corvane_test(<name> LABEL unit|views|desktop SOURCES ... LIBS ...)
# Builds one GoogleTest executable and registers it with CTest under the given label. Tests labelled
# `views` run Qt offscreen; tests labelled `desktop` run under a private Xvfb started by a wrapper.
#
# The test sources of one executable are compiled together in batches (a unity build): most of a test
# file's compile time is reading the same project, Qt and GoogleTest headers again, so a batch reads
# them once. Batches stay small enough that two cores still have work side by side. Turn it off with
# -DCORVANE_UNITY_TESTS=OFF to compile each file alone (the same program, only slower to build).
option(CORVANE_UNITY_TESTS "Compile the test sources of each test program in batches" ON)
set(CORVANE_UNITY_BATCH 8 CACHE STRING "Test sources compiled together in one batch")

function(corvane_add_test_executable name label)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  corvane_test_compile_options(${name})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${CORVANE_UNITY_TESTS}
                                           UNITY_BUILD_BATCH_SIZE ${CORVANE_UNITY_BATCH})
  # The common headers, read once for all tests (cmake/CorvanePrecompiledHeaders.cmake).
  if(label STREQUAL "views" OR label STREQUAL "desktop")
    corvane_reuse_precompiled_headers(${name} qt_test)
  else()
    corvane_reuse_precompiled_headers(${name} test)
  endif()
endfunction()

# Under the sanitizers (CORVANE_SANITIZE), a test and every process it starts (the corvane executable,
# helper windows) read the suppressions for findings inside libraries that are not ours
# (tests/sanitizer-suppressions), and UBSan's reports carry their stacks.
function(corvane_sanitizer_test_environment name)
  if(NOT CORVANE_SANITIZE)
    return()
  endif()
  set(suppressions ${PROJECT_SOURCE_DIR}/tests/sanitizer-suppressions)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION
               "LSAN_OPTIONS=set:suppressions=${suppressions}/lsan.supp:print_suppressions=0"
               "UBSAN_OPTIONS=set:print_stacktrace=1")
endfunction()

# Registers a desktop test: the command runs under its own X server, with a window manager and a tray
# host, on a display the server picked, so desktop tests run side by side.
function(corvane_add_desktop_test_entry name)
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh ${ARGN})
  # Tesseract's OpenMP workers spin while they wait; with desktop tests (and the corvane processes
  # they start) side by side they starve each other, so text recognition keeps to one thread here.
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "OMP_THREAD_LIMIT=1" LABELS desktop)
  corvane_sanitizer_test_environment(${name})
endfunction()

function(corvane_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  corvane_add_test_executable(${name} ${T_LABEL} SOURCES ${T_SOURCES} LIBS ${T_LIBS})
  if(T_LABEL STREQUAL "desktop")
    corvane_add_desktop_test_entry(${name} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS ${T_LABEL})
    corvane_sanitizer_test_environment(${name})
    if(T_LABEL STREQUAL "views")
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
endfunction()

# The GoogleTest filter that selects the tests of one source file: every suite the file defines, also
# under the prefix of a parameterised instantiation.
function(corvane_gtest_filter_of source out)
  file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
  set(suites)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[A-Z_]+\\( *([A-Za-z0-9_]+).*" "\\1" suite "${line}")
    list(APPEND suites ${suite})
  endforeach()
  list(REMOVE_DUPLICATES suites)
  if(NOT suites)
    message(FATAL_ERROR "${source} defines no test")
  endif()
  set(patterns)
  foreach(suite IN LISTS suites)
    list(APPEND patterns "${suite}.*" "*/${suite}.*")
  endforeach()
  list(JOIN patterns ":" filter)
  set(${out} "${filter}" PARENT_SCOPE)
  set(${out}_SUITES "${suites}" PARENT_SCOPE)
endfunction()

# corvane_desktop_tests(<group> SOURCES <stem>_test.cpp ... [X11 <stem>_test.cpp ...] [LIBS ...])
# Files of tests/desktop built into one executable, test_desktop_<group>, with one CTest entry per file,
# test_desktop_<stem>, under its own Xvfb: the entry runs the file's own suites (a filter), so CTest
# still runs the files side by side. Every desktop test links the desktop ports, the application, the
# simulated ports and the shared test support, can start itself again as a helper window
# (tests/desktop/helper_window.h) or as a lock holder (tests/desktop/lock_holder.h), and may start the
# corvane executable (CORVANE_BINARY), which is built first. A suite name belongs to one file only, so
# that each entry runs exactly its file's tests.
#
# X11 lists the files that include Xlib's headers, directly or through a desktop port's header: Xlib
# defines macros such as None, Status and Bool, which break any header read after it in the same unity
# batch. Each batch therefore holds at most one of them, as its last file.
function(corvane_desktop_tests group)
  cmake_parse_arguments(T "" "" "SOURCES;X11;LIBS" ${ARGN})
  set(name test_desktop_${group})
  if(NOT TARGET corvane_desktop_test_support)
    add_library(corvane_desktop_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/desktop/x_event_marker.cpp
                                                    ${PROJECT_SOURCE_DIR}/tests/desktop/held_click.cpp
                                                    ${PROJECT_SOURCE_DIR}/tests/desktop/corvane_windows.cpp)
    target_link_libraries(corvane_desktop_test_support PUBLIC Qt6::Widgets PkgConfig::X11LIBS)
    # Linked as objects, not from the archive: nothing refers to them, they run before main when asked to.
    add_library(corvane_desktop_helper_window OBJECT ${PROJECT_SOURCE_DIR}/tests/desktop/helper_window_main.cpp
                                                     ${PROJECT_SOURCE_DIR}/tests/desktop/lock_holder_main.cpp)
    target_link_libraries(corvane_desktop_helper_window PRIVATE Qt6::Widgets corvane_platform_desktop)
  endif()
  # The plain files first, so that within a batch the one Xlib file comes last.
  corvane_add_test_executable(${name} desktop SOURCES ${T_SOURCES} ${T_X11}
                              $<TARGET_OBJECTS:corvane_desktop_helper_window>
                              LIBS corvane_desktop_test_support corvane_platform_desktop corvane_app
                                   corvane_platform_sim ${T_LIBS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD_MODE GROUP)
  # As many batches as the batch size asks for, and at least one per Xlib file; the plain files are
  # shared out evenly, in order.
  list(LENGTH T_SOURCES plain_count)
  list(LENGTH T_X11 x11_count)
  math(EXPR batches "(${plain_count} + ${x11_count} + ${CORVANE_UNITY_BATCH} - 1) / ${CORVANE_UNITY_BATCH}")
  if(batches LESS x11_count)
    set(batches ${x11_count})
  endif()
  set(index 0)
  foreach(source IN LISTS T_SOURCES)
    math(EXPR batch "${index} * ${batches} / ${plain_count}")
    set_source_files_properties(${source} TARGET_DIRECTORY ${name} PROPERTIES UNITY_GROUP ${name}_${batch})
    math(EXPR index "${index} + 1")
  endforeach()
  set(batch 0)
  foreach(source IN LISTS T_X11)
    set_source_files_properties(${source} TARGET_DIRECTORY ${name} PROPERTIES UNITY_GROUP ${name}_${batch})
    math(EXPR batch "${batch} + 1")
  endforeach()
  target_compile_definitions(${name} PRIVATE CORVANE_BINARY="$<TARGET_FILE:corvane>")
  add_dependencies(${name} corvane)
  get_property(taken GLOBAL PROPERTY CORVANE_DESKTOP_SUITES)
  foreach(source IN LISTS T_SOURCES T_X11)
    get_filename_component(stem ${source} NAME_WE)
    string(REGEX REPLACE "_test$" "" stem ${stem})
    corvane_gtest_filter_of(${CMAKE_CURRENT_SOURCE_DIR}/${source} filter)
    foreach(suite IN LISTS filter_SUITES)
      if(suite IN_LIST taken)
        message(FATAL_ERROR "${source}: the test suite ${suite} is defined in another desktop test file too")
      endif()
      list(APPEND taken ${suite})
    endforeach()
    corvane_add_desktop_test_entry(test_desktop_${stem} $<TARGET_FILE:${name}> "--gtest_filter=${filter}")
  endforeach()
  set_property(GLOBAL PROPERTY CORVANE_DESKTOP_SUITES "${taken}")
endfunction()
