# `cpack -G DEB` (from the build folder) makes two Debian packages:
#   devidu_12.0-1_<arch>.deb      the program, the libraries, desktop files, manual
#   devidu-dev_12.0-1_<arch>.deb  headers, CMake package, pkg-config files
# Their library dependencies are computed by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME devidu)
set(CPACK_PACKAGE_VENDOR "devidu developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "data update module of the Celvaro planetarium")
set(CPACK_PACKAGE_CONTACT "devidu developers <devidu@example.com>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# devidu needs libdevidu from its own package: dpkg-shlibdeps looks there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/ui/qt)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME devidu)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION science)
# The summary line of both packages is CPACK_PACKAGE_DESCRIPTION_SUMMARY;
# these are the long descriptions.
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "devidu reads an update catalogue from the update server (HTTP or HTTPS, directly or through a proxy) or from a file, lists the astronomical data newer than what is installed, downloads the chosen items and installs them into the per-user data folders. This package brings the devidu command, the data update window and the libraries libdevidu and libdevidu_qt.")
# What dpkg-shlibdeps cannot see: the trust store for https addresses and a
# Japanese font for the window.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS
    "ca-certificates, fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME devidu-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "devidu (= ${PROJECT_VERSION}-1)")
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "Development files: the headers, the CMake package (find_package(devidu)) and the pkg-config files for host applications that embed the devidu data update module.")

include(CPack)
