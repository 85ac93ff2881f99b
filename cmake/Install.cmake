# What `cmake --install` lays down: the program, and the desktop entry with its icon so the
# program shows in the desktop's menus. The pictures of the dialogs are compiled into the
# program. dadudez-demo is left out: it only talks to a service-sim on loopback.
include(GNUInstallDirs)

if(TARGET dadudez)
  install(TARGETS dadudez RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/res/desktop/dadudez.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/res/desktop/dadudez-32.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME dadudez.png)
  install(FILES ${PROJECT_SOURCE_DIR}/res/desktop/dadudez.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
