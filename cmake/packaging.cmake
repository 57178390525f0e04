# What `cmake --install` puts under the prefix besides the program, and the
# Debian package built from it with `cpack -G DEB`.
include(GNUInstallDirs)

foreach(program sondrel sondrel-inspect sondrel-lint sondrel-mail)
  install(FILES ${PROJECT_SOURCE_DIR}/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/completion/${program}.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()
# The language server has no command line to complete.
install(FILES ${PROJECT_SOURCE_DIR}/man/sondrel-lsp.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The editors' set-ups that start it, to be copied or loaded from there.
install(FILES ${PROJECT_SOURCE_DIR}/editors/neovim/sondrel.lua DESTINATION ${CMAKE_INSTALL_DATADIR}/sondrel/editors/neovim)
install(FILES ${PROJECT_SOURCE_DIR}/editors/emacs/sondrel.el DESTINATION ${CMAKE_INSTALL_DATADIR}/sondrel/editors/emacs)
# The command reference the build writes from the command table (lint/).
install(FILES ${SONDREL_COMMANDS_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man7)

# The browser page, when the build is given the folder the wasm preset
# built it in (scripts/build-web: build/wasm/web/page), so that what the
# package holds never depends on what happened to be built before: the
# ordinary builds need neither npm nor the WebAssembly toolchain, and a
# folder given but not built fails the install.
set(SONDREL_WEB_PAGE_DIR "" CACHE PATH "The built browser page, installed under share/sondrel/web; none when empty")
if(SONDREL_WEB_PAGE_DIR)
  install(DIRECTORY ${SONDREL_WEB_PAGE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sondrel/web)
endif()

# The documentation: the README, the example command files, the licence in
# Debian's machine-readable form and the changelog.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
              ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${PROJECT_NAME})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sondrel)
set(CPACK_PACKAGE_VENDOR "${SONDREL_AUTHORS}")
set(CPACK_PACKAGE_CONTACT "${SONDREL_AUTHORS} <sondrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check profiling float command files and pack them into SBD messages")
set(CPACK_PACKAGE_DESCRIPTION [[sondrel checks every command of a command file for an autonomous
profiling float with the float's own console command interpreter, and
packs the commands into SBD message files of at most 270 bytes, ready to
be mailed to the float. sondrel-inspect shows what such a file holds and
whether the float will take it. sondrel-lint reports every problem of a
command file with its line, column and reason. sondrel-mail mails a
checked command file to the float's satellite gateway, one mail per
message, in order and never twice. sondrel-lsp is a language server that
shows the linter's problems, hover, completion and quick fixes in an
editor while a command file is edited.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SONDREL_AUTHORS} <sondrel@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends is worked out from the libraries the programs link by
# dpkg-shlibdeps: the C library, since the release build carries the C++
# runtime and fmt inside. sondrel-mail loads libcurl (libcurl.so.4) when it
# first sends a mail, so that is named here: from the version that knows
# the protocols option it sets.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0)")
# sondrel-mail verifies the server's certificate against the system's
# authorities, which a system installed without recommended packages lacks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ca-certificates)
# Debian keeps manual pages and the changelog gzipped, and wants no
# compiler identification in the programs.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_staging_tree.cmake)

include(CPack)
