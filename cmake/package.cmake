# The Debian package (scripts/package builds it): what the shared libraries need comes from
# dpkg-shlibdeps; the fonts and the font lookup are loaded at run time, so they are named.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvale)
set(CPACK_PACKAGE_VENDOR "The Morvale developers")
set(CPACK_PACKAGE_CONTACT "The Morvale developers <support@morvale.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual bakery conveyor sorting game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Bread pieces ride a conveyor toward you; send each to the basket that takes its kind. "
    "Quick sorts chain into combos and fevers, rounds last sixty seconds, and between "
    "rounds eight bread characters level up. Plays offline, in ten languages.\n"
    "Also holds morvale-cloud, the leaderboard server, with its systemd unit.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${MORVALE_HOMEPAGE_URL})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, fonts-noto-core, fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
include(CPack)
