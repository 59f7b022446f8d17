# The Debian package that scripts/package builds with CPack: what cmake/Install.cmake lays out,
# under /usr. dpkg-shlibdeps finds the libraries; the fonts are those the engine's faces stand
# in for (engine/text/FaceAliases.cpp). The desktop's databases of file types, entries and
# icons are refreshed by the triggers of their own packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandel-skin-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tandel skin editor developers <skin-editor@tandel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skin editor of the Tandel (澜石) input method")
# Debian wants the lines of the description at most 80 characters long.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The skin editor of the 澜石输入法 (Tandel) pinyin input method: design\n"
    "the candidate windows and the status bar of a skin, see them drawn by the\n"
    "input method's own render engine, and save the skin as one .tdskn file.\n"
    "tdskn writes, checks, draws and takes apart skin files from the command\n"
    "line, and exports a skin as a Fcitx 5 theme.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-arphic-uming, fonts-arphic-ukai, fonts-wqy-zenhei, fonts-liberation, fonts-dejavu-core")
# Qt's dialogs in Chinese; the help page opened in the browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5")
include(CPack)
