# Installation: `cmake --install <build> --prefix P` puts
#   P/bin/                                   kvaplin, kvedit, obredit and a launcher for each
#                                            (kvaplin-play, kvedit-play, obredit-play), and the
#                                            level checker kvcheck, which shares and imports levels
#   P/share/kvaplin/content/                 the compiled bundled levels and pictures
#   P/share/applications/<program>.desktop   a desktop entry for each program, running its launcher
#   P/share/icons/hicolor/48x48/apps/<program>.png
#   P/share/doc/kvaplin/copyright            who holds the rights to what, and the licences
#   P/share/doc/kvaplin/changelog.gz         the changes of each version, as Debian's tools read them
#   P/share/man/man1/<program>.1.gz          each program's manual page, made from its --help (with
#                                            help2man, when it is there), and its launcher's;
#                                            kvcheck's
# The programs read and write their files in the working directory; a launcher starts its program
# in $XDG_DATA_HOME/kvaplin (~/.local/share/kvaplin), seeded with the bundled content that is not
# there yet.
include(GNUInstallDirs)

set(packaging_source_dir ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_output_dir ${PROJECT_BINARY_DIR}/packaging)

# The icons, rendered from the compiled bundled pictures.
add_executable(kvicons ${packaging_source_dir}/make_icons.cpp)
target_link_libraries(kvicons PRIVATE formats console)
set(icon_dir ${packaging_output_dir}/icons)
set(icon_files ${icon_dir}/kvaplin.png ${icon_dir}/kvedit.png ${icon_dir}/obredit.png)
file(GLOB icon_picture_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/pictures/*.txt)
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND kvicons ${PROJECT_BINARY_DIR}/content ${icon_dir}
  DEPENDS kvicons ${icon_picture_sources}
  COMMENT "Rendering the program icons from the bundled pictures"
  VERBATIM)
add_custom_target(icons ALL DEPENDS ${icon_files})
add_dependencies(icons content)

install(TARGETS kvaplin kvedit obredit kvcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The changelog in Debian's format, compressed as Debian's tools expect (-n: no time stamp, so
# the same sources give the same file).
set(changelog ${packaging_output_dir}/changelog)
configure_file(${packaging_source_dir}/changelog.in ${changelog} @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
  OUTPUT ${changelog}.gz
  COMMAND ${GZIP_PROGRAM} -9nkf ${changelog}
  DEPENDS ${changelog}
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${packaging_source_dir}/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_BINARY_DIR}/content/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kvaplin/content
  FILES_MATCHING PATTERN "*.ur" PATTERN "*.obr")

# name;generic name;comment;categories of each program's desktop entry
set(kvaplin_entry "KVAPLIN;Platform game;Eat every coin and reach the door;Game;ArcadeGame")
set(kvedit_entry "kvedit;Level editor;Paint the levels of KVAPLIN;Game")
set(obredit_entry "obredit;Picture editor;Paint the tiles and figures of KVAPLIN;Game;Graphics")
foreach(program kvaplin kvedit obredit)
  set(PROGRAM ${program})
  configure_file(${packaging_source_dir}/launcher.sh.in ${packaging_output_dir}/${program}-play @ONLY)
  install(PROGRAMS ${packaging_output_dir}/${program}-play DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${icon_dir}/${program}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)

  list(GET ${program}_entry 0 NAME)
  list(GET ${program}_entry 1 GENERIC_NAME)
  list(GET ${program}_entry 2 COMMENT)
  list(SUBLIST ${program}_entry 3 -1 categories)
  list(JOIN categories ";" CATEGORIES)
  set(CATEGORIES "${CATEGORIES};")
  set(ICON ${program})
  # The launcher's absolute path is known only at install time (--prefix may differ from the
  # configured prefix), so the entry is written then.
  set(LAUNCHER "@LAUNCHER@")
  # The game's entry offers to continue at the highest level it has reached.
  set(ACTIONS "")
  if(program STREQUAL "kvaplin")
    set(ACTIONS "Actions=continue;\n\n[Desktop Action continue]\nName=Continue at the highest level reached\nExec=@LAUNCHER@ --continue\n")
  endif()
  configure_file(${packaging_source_dir}/program.desktop.in ${packaging_output_dir}/${program}.desktop.in @ONLY)
  install(CODE "
    set(launcher \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}-play\")
    file(READ \"${packaging_output_dir}/${program}.desktop.in\" entry)
    string(REPLACE \"@LAUNCHER@\" \"\${launcher}\" entry \"\${entry}\")
    set(destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
    message(STATUS \"Installing: \${destination}/${program}.desktop\")
    file(MAKE_DIRECTORY \"\${destination}\")
    file(WRITE \"\${destination}/${program}.desktop\" \"\${entry}\")
  ")
endforeach()

# The manual pages: each program's --help and --version as a page, with what the launchers do and
# which files the programs use; a launcher's page is a link to its program's. The date is the
# changelog's, so that the same sources give the same pages.
find_program(HELP2MAN_PROGRAM help2man)
if(HELP2MAN_PROGRAM)
  set(manual_dir ${packaging_output_dir}/man)
  set(manual_date 1798070400)  # 24 December 2026
  set(kvaplin_manual_name "the platform game KVAPLIN")
  set(kvedit_manual_name "the level editor of KVAPLIN")
  set(obredit_manual_name "the picture editor of KVAPLIN")
  set(manual_files)
  foreach(program kvaplin kvedit obredit)
    set(page ${manual_dir}/${program}.1)
    add_custom_command(
      OUTPUT ${page}.gz ${manual_dir}/${program}-play.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${manual_dir}
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${manual_date}
              ${HELP2MAN_PROGRAM} --no-info --name=${${program}_manual_name}
              --include=${packaging_source_dir}/manual.h2m --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${GZIP_PROGRAM} -9nf ${page}
      COMMAND ${CMAKE_COMMAND} -E create_symlink ${program}.1.gz ${manual_dir}/${program}-play.1.gz
      DEPENDS ${program} ${packaging_source_dir}/manual.h2m
      COMMENT "Writing the manual page of ${program}"
      VERBATIM)
    list(APPEND manual_files ${page}.gz ${manual_dir}/${program}-play.1.gz)
  endforeach()
  # kvcheck has no launcher: it is given its folders on the command line.
  set(page ${manual_dir}/kvcheck.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${manual_dir}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${manual_date}
            ${HELP2MAN_PROGRAM} --no-info "--name=the level checker of KVAPLIN, which also shares levels as codes"
            --include=${packaging_source_dir}/kvcheck.h2m --output=${page} $<TARGET_FILE:kvcheck>
    COMMAND ${GZIP_PROGRAM} -9nf ${page}
    DEPENDS kvcheck ${packaging_source_dir}/kvcheck.h2m
    COMMENT "Writing the manual page of kvcheck"
    VERBATIM)
  list(APPEND manual_files ${page}.gz)
  add_custom_target(manuals ALL DEPENDS ${manual_files})
  install(FILES ${manual_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no manual pages")
endif()
