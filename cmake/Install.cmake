# The installed layout (GNUInstallDirs under the prefix):
#   bin/marivel                                 the game; it finds its content at
#   share/marivel/data, share/marivel/qzdata    ../share/marivel/data beside itself (the splash
#                                               pictures lie in ../qzdata from there)
#   libexec/marivel/marivel-screensaver         the launcher, with qzt.dat beside it: a link to
#   libexec/marivel/qzt.dat                     bin/marivel, the name it starts the game by
#   share/applications, share/metainfo, share/icons/hicolor   the desktop entry, its AppStream
#                                               data and the icons (desktop/)
# The developer menu's demo screens (data/dev/) stay out: no player's screen opens them.
set(MARIVEL_APP_ID example.tornvik_entertainment.Marivel)
set(marivel_content ${CMAKE_INSTALL_DATADIR}/marivel)

install(PROGRAMS $<TARGET_FILE:Marivel> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME marivel)
install(PROGRAMS $<TARGET_FILE:marivel-screensaver> DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/marivel)
# Installed as files (the game is renamed), the two programs are stripped here when asked
# (cmake --install --strip, CPACK_STRIP_FILES).
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  foreach(program \"${CMAKE_INSTALL_BINDIR}/marivel\" \"${CMAKE_INSTALL_LIBEXECDIR}/marivel/marivel-screensaver\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\")
  endforeach()
endif()")
file(RELATIVE_PATH game_from_launcher ${CMAKE_INSTALL_FULL_LIBEXECDIR}/marivel ${CMAKE_INSTALL_FULL_BINDIR}/marivel)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK ${game_from_launcher} ${CMAKE_BINARY_DIR}/install/qzt.dat SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/qzt.dat DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/marivel)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${marivel_content}/data
  REGEX "^${PROJECT_SOURCE_DIR}/data/dev$" EXCLUDE
  REGEX "README\\.md$" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/qzdata/ DESTINATION ${marivel_content}/qzdata)

install(FILES ${PROJECT_SOURCE_DIR}/desktop/${MARIVEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${MARIVEL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/desktop/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# cpack -G DEB in a build folder configured with -DCMAKE_INSTALL_PREFIX=/usr (tools/check-deb.sh).
set(CPACK_PACKAGE_NAME marivel)
set(CPACK_PACKAGE_VENDOR "Tornvik Entertainment")
set(CPACK_PACKAGE_CONTACT "Tornvik Entertainment <marivel@tornvik-entertainment.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "match-three levels whose winnings stock an aquarium")
set(CPACK_PACKAGE_DESCRIPTION "Marivel is a casual single-player game: timed match-three levels
whose winnings buy fish, plants, decorations and equipment for a virtual
aquarium that lives on between levels, with player profiles, a shop, cups
and a screensaver mode.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tornvik-entertainment.example/marivel/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
