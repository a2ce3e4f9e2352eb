# What `cmake --install` and the .deb (scripts/package) carry: the game, its module and data,
# its desktop entry, icons, AppStream metainfo and man page, and its licence and news.
set(LANERUSH_APP_ID com.example.lanerush)

install(TARGETS lanerush RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS lanerush_sdl LIBRARY DESTINATION ${LANERUSH_INSTALL_MODULEDIR})
install(DIRECTORY scenes art sounds DESTINATION ${LANERUSH_INSTALL_DATADIR})
install(FILES desktop/${LANERUSH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES desktop/${LANERUSH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY desktop/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES LICENSE NEWS.md README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# The man page, written by help2man from `lanerush --help` and `lanerush --version`, and
# compressed as Debian keeps man pages.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
if(HELP2MAN AND GZIP)
  set(LANERUSH_MAN ${CMAKE_BINARY_DIR}/lanerush.6.gz)
  add_custom_command(OUTPUT ${LANERUSH_MAN}
    COMMAND ${CMAKE_COMMAND} -DLANERUSH=$<TARGET_FILE:lanerush>
      -DOUT=${CMAKE_BINARY_DIR}/lanerush_commands.h2m -P ${CMAKE_SOURCE_DIR}/cmake/man_commands.cmake
    COMMAND ${HELP2MAN} --no-info --section=6 --source=lanerush
      "--name=an arcade road game for touch screens"
      --include=${CMAKE_BINARY_DIR}/lanerush_commands.h2m --output=${CMAKE_BINARY_DIR}/lanerush.6
      $<TARGET_FILE:lanerush>
    COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/lanerush.6
    DEPENDS lanerush ${CMAKE_SOURCE_DIR}/cmake/man_commands.cmake
    VERBATIM)
  add_custom_target(lanerush_man ALL DEPENDS ${LANERUSH_MAN})
  install(FILES ${LANERUSH_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "help2man not found: no man page (scripts/deps installs it)")
endif()

# The .deb: `scripts/package` (cpack -G DEB in the build folder). Its Depends come from
# dpkg-shlibdeps, from the libraries the executable and the module link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lanerush)
set(CPACK_PACKAGE_VENDOR "lanerush")
set(CPACK_PACKAGE_CONTACT "lanerush maintainers <lanerush@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "A single-player arcade game: 105 short levels of road, traffic and gems, with star ratings, unlocks, a high score and six cars.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-dejavu")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
include(CPack)
