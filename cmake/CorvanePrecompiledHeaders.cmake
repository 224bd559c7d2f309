# Precompiled headers. Much of a fresh build is the compiler reading the same Qt and GoogleTest headers
# again for every source file. Here each list is compiled once, by a small target of its own, and
# every target compiled with the same options reuses it. A source still includes what it uses, so
# turning the option off builds the same program, only slower.
#
# GCC takes a precompiled header only where the options that shape it match: Qt makes the code on it
# position independent (-fPIC), so the test programs are all compiled so; OpenMP changes the standard
# headers, so the desktop platform, built with it, has its own. Include this file after Qt and
# GoogleTest are found.
option(CORVANE_PRECOMPILED_HEADERS "Precompile the common standard library, Qt and GoogleTest headers" ON)

# With ccache, a compile that reads a precompiled header is cached only when ccache is told to accept
# the macros and time stamps such a header carries.
if(CORVANE_PRECOMPILED_HEADERS AND CORVANE_CCACHE_LAUNCHER)
  set(CORVANE_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${CORVANE_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CORVANE_CCACHE_LAUNCHER})
endif()

set(CORVANE_PCH_STD
    <algorithm> <array> <chrono> <cstdint> <filesystem> <functional> <map> <memory> <optional> <set> <string>
    <string_view> <utility> <vector>)
set(CORVANE_PCH_QT
    <QAbstractButton> <QApplication> <QBuffer> <QGuiApplication> <QHBoxLayout> <QImage> <QKeyEvent> <QLabel>
    <QLineEdit> <QMenu> <QMouseEvent> <QObject> <QPainter> <QPainterPath> <QPointer> <QProcess> <QPushButton>
    <QScreen> <QString> <QTimer> <QVBoxLayout> <QWidget>)
set(CORVANE_PCH_TEST <gtest/gtest.h>)

# corvane_precompile_headers(<target> [QT] [TEST])
# Gives the target a precompiled header of its own: the standard library list, with Qt's widgets and
# GoogleTest when asked (the target must then link Qt6::Widgets or GTest::gtest).
function(corvane_precompile_headers target)
  if(NOT CORVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(P "QT;TEST" "" "" ${ARGN})
  set(headers ${CORVANE_PCH_STD})
  if(P_TEST)
    list(APPEND headers ${CORVANE_PCH_TEST})
  endif()
  if(P_QT)
    list(APPEND headers ${CORVANE_PCH_QT})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# corvane_reuse_precompiled_headers(<target> <kind>)
# Compiles the target with one of the shared precompiled headers below:
#   qt_library  libraries on Qt's widgets
#   test        test programs (corvane_test) without Qt's widgets
#   qt_test     test programs on Qt's widgets
function(corvane_reuse_precompiled_headers target kind)
  if(CORVANE_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM corvane_pch_${kind})
  endif()
endfunction()

# The options every test program is compiled with beyond those of its libraries (corvane_test): no
# optimisation, as the test code is mostly glue around the libraries, which keep the build's level (GCC
# 12 also warns wrongly about inlined standard strings in optimised code read from a precompiled
# header); and position independent code, which Qt asks of the programs on it, for all of them alike
# so that they can share one header.
function(corvane_test_compile_options target)
  target_compile_options(${target} PRIVATE -O0 -fPIC)
endfunction()

if(CORVANE_PRECOMPILED_HEADERS)
  # Each shared header is made by a target with one empty source, compiled with its users' options.
  set(corvane_pch_source ${PROJECT_BINARY_DIR}/corvane_pch_main.cpp)
  file(WRITE ${corvane_pch_source}.tmp "int main() { return 0; }\n")
  configure_file(${corvane_pch_source}.tmp ${corvane_pch_source} COPYONLY)

  add_library(corvane_pch_qt_library OBJECT ${corvane_pch_source})
  target_link_libraries(corvane_pch_qt_library PRIVATE Qt6::Widgets)
  corvane_precompile_headers(corvane_pch_qt_library QT)

  add_executable(corvane_pch_test ${corvane_pch_source})
  target_link_libraries(corvane_pch_test PRIVATE GTest::gtest)
  corvane_test_compile_options(corvane_pch_test)
  corvane_precompile_headers(corvane_pch_test TEST)

  add_executable(corvane_pch_qt_test ${corvane_pch_source})
  target_link_libraries(corvane_pch_qt_test PRIVATE Qt6::Widgets GTest::gtest)
  corvane_test_compile_options(corvane_pch_qt_test)
  corvane_precompile_headers(corvane_pch_qt_test QT TEST)
endif()
