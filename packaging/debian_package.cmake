# The Debian package: what `cmake --install` puts under /usr, as
# tessaly_<version>_amd64.deb. Its library dependencies come from the installed
# binaries (dpkg-shlibdeps); the font the windows are laid out in and the Tk
# extension that takes dropped files are added by hand, since no binary links
# them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaly)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Tessaly developers <tessaly@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Encrypt and decrypt short texts as decimal digits")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Tessaly turns short texts (plain-text, CSV and Word files, or typed text)
into encoded texts of 1001 decimal digits with a digit cipher keyed by a
key file that each user's installation creates on its first start, and
back again. Desktop program with a Japanese interface, and tessaly-cli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, tkdnd")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
# Each user's key lives in their own home folder (see the launcher); the
# package owns nothing there, so removing or purging it never touches a key.
include(CPack)
