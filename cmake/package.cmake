# The Debian package: `cpack -G DEB` in the build folder makes kvaplin_<version>_<arch>.deb holding
# what `cmake --install` puts under /usr, with the shared libraries the programs use declared as
# its dependencies (found by dpkg-shlibdeps) and the programs stripped of their debugging symbols.
set(CPACK_PACKAGE_NAME kvaplin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KVAPLIN maintainers")
set(CPACK_PACKAGE_CONTACT "KVAPLIN maintainers <maintainers@users.noreply.c-seed-c54f8e5c.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "retro platform game with its level and picture editors")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
  "KVAPLIN is a small retro platform game for a 640 x 480, 16-colour screen:
eat every gold coin of a level, then walk into the door. It comes with the
two tools its content is made with, the level editor kvedit and the picture
editor obredit. All three are full-screen keyboard programs (a game
controller works too) with texts in Czech without diacritics. The level
checker kvcheck proves that a level can be won and shares levels as short
codes that kvcheck imports and kvaplin plays.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": Debian keeps the programs of that section in /usr/games, and the package holds
# the tree that `cmake --install` makes, with the programs in bin/.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
