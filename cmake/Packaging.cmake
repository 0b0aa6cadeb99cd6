# A Debian package of the installed program: `cpack -G DEB` in a build folder.
set(CPACK_PACKAGE_NAME "tamblers-dice-roller")
set(CPACK_PACKAGE_VENDOR "Tamblers Games")
set(CPACK_PACKAGE_CONTACT "Tamblers Games <dice@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "A small roll form laid out like a loop statement beside a notepad that
collects the rolls and your notes, and saves, opens and prints them as plain
text. It also shows the exact odds of every total of the roll on the form.")
# The program's version, its stage after a tilde, which sorts it before the final release.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}~${DICE_VERSION_STAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.org/dice")
# The libraries the program links come from dpkg-shlibdeps; Qt's display plugins are loaded at
# run time, so no link shows that they are needed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's Wayland platform, for desktops that run Wayland (GNOME on Debian does); elsewhere the
# program runs on X11, or through Xwayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

# Debian's place for the licence and the history of the package, under the package's name.
set(DICE_DEBIAN ${PROJECT_SOURCE_DIR}/resources/debian)
add_custom_command(OUTPUT changelog.gz
    COMMAND gzip -9n -c ${DICE_DEBIAN}/changelog > changelog.gz
    DEPENDS ${DICE_DEBIAN}/changelog
    VERBATIM)
add_custom_target(debian-changelog ALL DEPENDS changelog.gz)
install(FILES ${DICE_DEBIAN}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})

include(CPack)
