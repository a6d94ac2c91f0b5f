# The loopback servers of the module tests (nginx over HTTP and HTTPS with a
# test CA made at set-up, tinyproxy) as a CTest fixture. The start script
# writes the ports and paths to test-servers/servers.env in the build folder;
# tests/support/TestServers reads it.
set(DEVIDU_SERVER_FIXTURE devidu_servers)
set(_devidu_servers_dir ${PROJECT_BINARY_DIR}/test-servers)
set(_devidu_servers_script ${PROJECT_SOURCE_DIR}/scripts/test-servers.sh)

add_test(NAME devidu_servers_start COMMAND bash ${_devidu_servers_script} start ${_devidu_servers_dir})
set_tests_properties(devidu_servers_start PROPERTIES FIXTURES_SETUP ${DEVIDU_SERVER_FIXTURE} TIMEOUT 60)

add_test(NAME devidu_servers_stop COMMAND bash ${_devidu_servers_script} stop ${_devidu_servers_dir})
set_tests_properties(devidu_servers_stop PROPERTIES FIXTURES_CLEANUP ${DEVIDU_SERVER_FIXTURE} TIMEOUT 60)
