# The install and the Debian packages as a packager and a host developer
# meet them (tests/package/*.sh say what each checks). Both read the build
# folder and work in their own temporary folders. A sanitizer build makes
# no release artefacts, so it skips them.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize" OR DEVIDU_SANITIZE)
  return()
endif()
add_test(NAME devidu_install
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
          ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_LIBDIR} ${DEVIDU_GUI} ${PROJECT_BINARY_DIR}/test-servers/servers.env
          ${PROJECT_VERSION})
set_tests_properties(devidu_install PROPERTIES TIMEOUT 300 LABELS package)
if(DEFINED DEVIDU_SERVER_FIXTURE)
  set_tests_properties(devidu_install PROPERTIES FIXTURES_REQUIRED ${DEVIDU_SERVER_FIXTURE})
endif()

# The package build compiles the module once more with the packaging's
# flags, hence the longer time.
add_test(NAME devidu_deb
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/deb_test.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
          ${PROJECT_VERSION} ${DEVIDU_GUI})
set_tests_properties(devidu_deb PROPERTIES TIMEOUT 1800 LABELS package SKIP_RETURN_CODE 77)
