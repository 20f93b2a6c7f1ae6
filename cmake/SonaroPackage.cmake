# The Debian package, made by CPack from what `cmake --install` puts in place.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sonaro)
set(CPACK_PACKAGE_VENDOR "The Sonaro developers")
set(CPACK_PACKAGE_CONTACT "The Sonaro developers <sonaro@sonaro.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tone dialer for DTMF, five-tone selective calls and call tones")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Sonaro synthesises telephone and radio signalling tones and plays them through
the sound device: DTMF dial strings, five-tone selective calls in ZVEI-1,
ZVEI-2, ZVEI-3, DZVEI, PZVEI, CCIR-1, CCIR-2, EEA and EIA, and the 1750 Hz and
2135 Hz call tones. It plays through the radio's own sound interface and keys
the transmitter through Hamlib.

The package holds the windowed dialer, sonaro, for desktops and phones, and
sonaro-cli, which plays or renders the same sounds to WAV files from a shell.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link, as dpkg-shlibdeps finds them; Qt's Wayland plugin for phones.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-dseg")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "multimon-ng, sox, libhamlib-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# What Debian asks of every package: who holds the copyright, and what changed.
set(SONARO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/sonaro)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${SONARO_DOC_DIR})
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/debian/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(sonaro_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${SONARO_DOC_DIR})

include(CPack)
