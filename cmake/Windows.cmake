# The Windows edition's core and its tests, cross-built (cmake/MinGW-w64.cmake, preset
# "windows") and run under Wine against the Linux simulators. Included by the top-level
# CMakeLists.txt in place of the Linux build.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
enable_language(RC)
add_subdirectory(res)
add_subdirectory(src/win32)

foreach(folder settings web terminal flows)
  add_subdirectory(src/${folder})
endforeach()

include(CTest)
# The Linux build whose simulators and Wine drivers the Windows tests run beside.
set(DADUDEZ_HOST_BUILD ${CMAKE_SOURCE_DIR}/build/default CACHE PATH
    "Linux build tree holding tests/web/wine_web_driver (scripts/test builds it first)")
if(BUILD_TESTING)
  # GoogleTest from the sources Debian ships, built with the same compiler.
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_subdirectory(tests/windows)
  foreach(folder settings web terminal win32)
    add_subdirectory(tests/${folder})
  endforeach()
  add_subdirectory(bench/terminal-win)
endif()
