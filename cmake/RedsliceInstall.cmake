# What `cmake --install` puts under the prefix, and the Debian package `cpack -G DEB` makes of
# it. The game looks for its content in <prefix>/share/redslice/ beside its own executable.
include(GNUInstallDirs)

install(TARGETS redslice redslice-backend RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# FFmpeg's side of video playback, loaded from <prefix>/lib/redslice/ (engine/video).
install(TARGETS redslice_video LIBRARY DESTINATION lib/redslice)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/redslice/resources
  PATTERN README.md EXCLUDE)
# Sounds (and the video, where its generator has made one) are built, never checked in.
install(DIRECTORY ${REDSLICE_GENERATED_DIR}/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/redslice/generated
  PATTERN "*.tmp" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/redslice.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/Icons/Redslice.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME redslice.svg)

set(CPACK_PACKAGE_NAME redslice)
set(CPACK_PACKAGE_VENDOR "Redslice team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Slice fruit and red packets; with its reference backend")
set(CPACK_PACKAGE_INSTALL_DIRECTORY redslice)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Redslice team <team@redslice.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Shared-library dependencies come from dpkg-shlibdeps; the fonts are read by path at run time,
# so no library names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
include(CPack)
