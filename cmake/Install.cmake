# The installed layout under the prefix, where Debian's policy puts a game's files:
#   games/marivel                               the game; it finds its content at
#   share/games/marivel/data, .../qzdata        ../share/games/marivel/data beside itself (the
#                                               splash pictures lie in ../qzdata from there)
#   libexec/marivel/marivel-screensaver         the launcher, with qzt.dat beside it: a link to
#   libexec/marivel/qzt.dat                     games/marivel, the name it starts the game by
#   share/applications, share/metainfo, share/icons/hicolor   the desktop entry, its AppStream
#                                               data and the icons (desktop/)
#   share/man/man6                              the manual pages of both programs (desktop/package/)
#   share/doc/marivel                           the copyright and the changelog (desktop/package/)
# The developer menu's demo screens (data/dev/) stay out: no player's screen opens them.
set(MARIVEL_APP_ID example.tornvik_entertainment.Marivel)
set(marivel_package ${PROJECT_SOURCE_DIR}/desktop/package)

set(MARIVEL_INSTALLED_PROGRAMS Marivel marivel-screensaver)
install(PROGRAMS $<TARGET_FILE:Marivel> DESTINATION ${MARIVEL_INSTALL_GAMESDIR} RENAME marivel)
install(PROGRAMS $<TARGET_FILE:marivel-screensaver> DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/marivel)
# Installed as files (the game is renamed), the two programs are stripped here when asked
# (cmake --install --strip, CPACK_STRIP_FILES).
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  foreach(program \"${MARIVEL_INSTALL_GAMESDIR}/marivel\" \"${CMAKE_INSTALL_LIBEXECDIR}/marivel/marivel-screensaver\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\")
  endforeach()
endif()")
file(RELATIVE_PATH game_from_launcher ${CMAKE_INSTALL_FULL_LIBEXECDIR}/marivel
  ${CMAKE_INSTALL_PREFIX}/${MARIVEL_INSTALL_GAMESDIR}/marivel)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK ${game_from_launcher} ${CMAKE_BINARY_DIR}/install/qzt.dat SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/qzt.dat DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/marivel)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${MARIVEL_INSTALL_CONTENTDIR}/data
  REGEX "^${PROJECT_SOURCE_DIR}/data/dev$" EXCLUDE
  REGEX "README\\.md$" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/qzdata/ DESTINATION ${MARIVEL_INSTALL_CONTENTDIR}/qzdata)

install(FILES ${PROJECT_SOURCE_DIR}/desktop/${MARIVEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${MARIVEL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/desktop/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The manual pages and the changelog, compressed as Debian keeps them (gzip -9n: no name, no time).
find_program(MARIVEL_GZIP gzip REQUIRED)
foreach(page marivel.6 marivel-screensaver.6 changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${marivel_package}/${page})
  execute_process(COMMAND ${MARIVEL_GZIP} -9nc ${marivel_package}/${page}
    OUTPUT_FILE ${CMAKE_BINARY_DIR}/install/${page}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/install/marivel.6.gz ${CMAKE_BINARY_DIR}/install/marivel-screensaver.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${marivel_package}/copyright ${CMAKE_BINARY_DIR}/install/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/marivel)

# cpack -G DEB in a build folder configured with -DCMAKE_INSTALL_PREFIX=/usr (tools/check-deb.sh);
# tools/check-install.sh runs lintian on it.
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
# Depends from the libraries the two programs link, told by dpkg-shlibdeps when cpack starts
# (cmake/CPackDepends.cmake.in): cpack's own way runs `file` on each of the ~600 installed files to
# find them, most of the package's time.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/CPackDepends.cmake INPUT ${PROJECT_SOURCE_DIR}/cmake/CPackDepends.cmake.in)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackDepends.cmake)
set(CPACK_STRIP_FILES ON)
include(CPack)

# Without tests and benchmarks, the default build, which cmake --install and cpack run first, makes
# only what is installed: any other program is a marivel_tool (cmake/Marivel.cmake), built when named.
function(marivel_check_default_build)
  if(NOT MARIVEL_FUZZ AND (MARIVEL_TESTS OR MARIVEL_BENCH))
    return()
  endif()
  set(folders ${PROJECT_SOURCE_DIR})
  set(extra)
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
      if(type STREQUAL "EXECUTABLE" AND NOT excluded AND NOT target IN_LIST MARIVEL_INSTALLED_PROGRAMS)
        list(APPEND extra ${target})
      endif()
    endforeach()
  endwhile()
  if(extra)
    message(FATAL_ERROR "The default build makes programs that are not installed: ${extra} (marivel_tool)")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL marivel_check_default_build)
