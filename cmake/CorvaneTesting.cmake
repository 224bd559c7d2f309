# corvane_test(<name> LABEL unit|views|desktop SOURCES ... LIBS ...)
# Builds one GoogleTest executable and registers it with CTest under the given label. Tests labelled
# `views` run Qt offscreen; tests labelled `desktop` run under a private Xvfb started by a wrapper.
function(corvane_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  corvane_test_compile_options(${name})
  # The common headers, read once for all tests (cmake/CorvanePrecompiledHeaders.cmake).
  if(T_LABEL STREQUAL "views" OR T_LABEL STREQUAL "desktop")
    corvane_reuse_precompiled_headers(${name} qt_test)
  else()
    corvane_reuse_precompiled_headers(${name} test)
  endif()
  if(T_LABEL STREQUAL "desktop")
    # Each run gets its own X server on a display the server picked, so desktop tests run side by side.
    add_test(NAME ${name}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh $<TARGET_FILE:${name}>)
    # Tesseract's OpenMP workers spin while they wait; with desktop tests (and the corvane processes
    # they start) side by side they starve each other, so text recognition keeps to one thread here.
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "OMP_THREAD_LIMIT=1")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    if(T_LABEL STREQUAL "views")
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL})
endfunction()

# corvane_desktop_test(<stem>_test.cpp [LIBS ...])
# One file of tests/desktop as its own executable and CTest entry, test_desktop_<stem>, under its own
# Xvfb. Every desktop test links the desktop ports, the application, the simulated ports and the shared
# test support, can start itself again as a helper window (tests/desktop/helper_window.h) or as a lock
# holder (tests/desktop/lock_holder.h), and may start the corvane executable (CORVANE_BINARY), which is
# built first.
function(corvane_desktop_test source)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  get_filename_component(stem ${source} NAME_WE)
  string(REGEX REPLACE "_test$" "" stem ${stem})
  set(name test_desktop_${stem})
  if(NOT TARGET corvane_desktop_test_support)
    add_library(corvane_desktop_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/desktop/x_event_marker.cpp
                                                    ${PROJECT_SOURCE_DIR}/tests/desktop/corvane_windows.cpp)
    target_link_libraries(corvane_desktop_test_support PUBLIC Qt6::Widgets PkgConfig::X11LIBS)
    # Linked as objects, not from the archive: nothing refers to them, they run before main when asked to.
    add_library(corvane_desktop_helper_window OBJECT ${PROJECT_SOURCE_DIR}/tests/desktop/helper_window_main.cpp
                                                     ${PROJECT_SOURCE_DIR}/tests/desktop/lock_holder_main.cpp)
    target_link_libraries(corvane_desktop_helper_window PRIVATE Qt6::Widgets corvane_platform_desktop)
  endif()
  corvane_test(${name} LABEL desktop SOURCES ${source} $<TARGET_OBJECTS:corvane_desktop_helper_window>
               LIBS corvane_desktop_test_support corvane_platform_desktop corvane_app corvane_platform_sim
                    ${T_LIBS})
  target_compile_definitions(${name} PRIVATE CORVANE_BINARY="$<TARGET_FILE:corvane>")
  add_dependencies(${name} corvane)
endfunction()
