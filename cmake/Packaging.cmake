# What `cmake --install` copies, and the Debian package that CPack makes of it.
include(GNUInstallDirs)

# The program looks for its worker beside itself.
install(TARGETS vistaloom vistaloom-codec RUNTIME)
install(FILES packaging/vistaloom.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/vistaloom-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME vistaloom.xml)
install(FILES resources/icons/vistaloom.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian's policy asks for a maintainer that can be written to, and for the copyright and license of the package.
set(VISTALOOM_MAINTAINER_ADDRESS "maintainers@vistaloom.org" CACHE STRING "The address of the package's maintainer")
set(VISTALOOM_MAINTAINER "The Vistaloom developers <${VISTALOOM_MAINTAINER_ADDRESS}>")
configure_file(packaging/copyright copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vistaloom)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vistaloom)
# All four parts, as the program shows it; CPack would leave out the fourth.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${VISTALOOM_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION "Vistaloom shows photos, camera raw files, animations and videos, singly, as\n\
thumbnails or as a slideshow, with colour management and without a GPU.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# dpkg-shlibdeps finds the libraries that are linked. What is loaded or read later has to be named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(late_dependencies
    hicolor-icon-theme
    libgs-common # The built-in CMYK profile.
    libmpv2
    qt6-qpa-plugins
    qt6-wayland
    shared-mime-info)
list(JOIN late_dependencies ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The colour emoji font, without which an emoji in a file name draws as a box.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, fonts-noto-color-emoji, xdg-desktop-portal, xdg-utils")
include(CPack)
