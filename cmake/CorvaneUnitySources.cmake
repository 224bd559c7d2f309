# Unity builds of the libraries under src/. As with the tests (cmake/CorvaneTesting.cmake), most of a
# library source's compile time is reading the same standard, Qt and project headers again; the sources
# of one library are compiled together in batches instead, which read them once per batch. Batches stay
# small enough that two cores still have work side by side, and that a change to one file recompiles
# only its batch. Turn it off with -DCORVANE_UNITY_SOURCES=OFF to compile each file alone (the same
# libraries, only slower to build).
#
# A source that cannot share a batch (one that reads Xlib's headers, whose macros None, Status, Bool and
# the like break any header read after them) is marked SKIP_UNITY_BUILD_INCLUSION where its library is
# defined, and is compiled alone either way. Executables (main.cpp) are left as they are.
option(CORVANE_UNITY_SOURCES "Compile the sources of each library under src/ in batches" ON)
set(CORVANE_UNITY_SOURCES_BATCH 12 CACHE STRING "Library sources compiled together in one batch")

# corvane_unity_libraries(<directory>)
# Compiles every static or object library defined in the directory, and in the directories below it,
# in unity batches when CORVANE_UNITY_SOURCES is on.
function(corvane_unity_libraries directory)
  if(NOT CORVANE_UNITY_SOURCES)
    return()
  endif()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE
                                                                ${CORVANE_UNITY_SOURCES_BATCH})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    corvane_unity_libraries(${subdirectory})
  endforeach()
endfunction()
