# What `cmake --install` puts in place (DESTDIR honoured). Two components:
# "runtime" (the program, the libraries, the desktop files, the manual)
# and "dev" (headers, CMake package, pkg-config files, the linker names).
include(CMakePackageConfigHelpers)

set(DEVIDU_APP_ID com.example.devidu)
set(DEVIDU_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/devidu)
set(DEVIDU_DATA ${PROJECT_SOURCE_DIR}/data)

# --- Program and libraries.
set(_devidu_targets devidu_app devidu)
if(DEVIDU_GUI)
  list(APPEND _devidu_targets devidu_ui_qt)
endif()
install(TARGETS ${_devidu_targets} EXPORT devidu-targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# --- Public headers: the classes a host calls and every header they
# include, found by following the #include "..." lines, so a header that
# gains an include needs no edit here.
set(DEVIDU_PUBLIC_HEADERS
  dialog/CQelEluDlg.h
  checks/CQelStartCheck.h
  checks/CCheckOnBootDlg.h
  checks/CFailOnBootDlg.h
  checks/CDevIduaterCheck.h
  checks/CCheckUpdaterDlg.h
  host/CRegistry.h
  host/CCorCvo.h
  host/RunControl.h
  host/CCommonNetwork.h
  res/ModuleResources.h
  ui/Backend.h
  ui/HeadlessBackend.h)
if(DEVIDU_GUI)
  list(APPEND DEVIDU_PUBLIC_HEADERS ui/qt/QtBackend.h)
endif()

function(devidu_header_closure out)
  set(_todo ${ARGN})
  set(_seen "")
  while(_todo)
    list(POP_FRONT _todo _header)
    if(_header IN_LIST _seen)
      continue()
    endif()
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${_header})
      message(FATAL_ERROR "public header ${_header} does not exist")
    endif()
    list(APPEND _seen ${_header})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/${_header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${_header} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"devidu/([^\"]+)\".*" "\\1" _included "${_line}")
      if(EXISTS ${PROJECT_SOURCE_DIR}/${_included})
        list(APPEND _todo ${_included})
      elseif(NOT _included MATCHES "^(Version|Export)\\.h$")
        message(FATAL_ERROR "${_header} includes ${_included}, which is not in the tree")
      endif()
    endforeach()
  endwhile()
  list(SORT _seen)
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()
devidu_header_closure(DEVIDU_INSTALLED_HEADERS ${DEVIDU_PUBLIC_HEADERS})
foreach(_header IN LISTS DEVIDU_INSTALLED_HEADERS)
  get_filename_component(_dir ${_header} DIRECTORY)
  install(FILES ${_header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/devidu/${_dir} COMPONENT dev)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/include/devidu/Version.h ${PROJECT_BINARY_DIR}/include/devidu/Export.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/devidu COMPONENT dev)
# The same list for the install test.
list(TRANSFORM DEVIDU_INSTALLED_HEADERS PREPEND "include/devidu/")
list(APPEND DEVIDU_INSTALLED_HEADERS include/devidu/Version.h include/devidu/Export.h)

# --- CMake package: find_package(devidu) gives devidu::devidu and, when
# built with the window, devidu::qt.
install(EXPORT devidu-targets NAMESPACE devidu:: DESTINATION ${DEVIDU_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(cmake/devidu-config.cmake.in
  ${PROJECT_BINARY_DIR}/cmake/devidu-config.cmake INSTALL_DESTINATION ${DEVIDU_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/devidu-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cmake/devidu-config.cmake
              ${PROJECT_BINARY_DIR}/cmake/devidu-config-version.cmake
        DESTINATION ${DEVIDU_CMAKE_DIR} COMPONENT dev)

# --- pkg-config, relocatable like the CMake package (the prefix is found
# from the file's own place, so a DESTDIR or cpack's /usr works alike).
file(RELATIVE_PATH DEVIDU_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" DEVIDU_PC_TO_PREFIX "${DEVIDU_PC_TO_PREFIX}")
set(_pc_files devidu)
if(DEVIDU_GUI)
  list(APPEND _pc_files devidu-qt)
endif()
foreach(_pc IN LISTS _pc_files)
  configure_file(cmake/${_pc}.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${_pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${_pc}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endforeach()

# --- Desktop integration: the launcher, its AppStream description, the
# icon the window shows, the help page, the manual and shell completion.
configure_file(${DEVIDU_DATA}/devidu.desktop.in ${PROJECT_BINARY_DIR}/data/${DEVIDU_APP_ID}.desktop @ONLY)
configure_file(${DEVIDU_DATA}/devidu.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/data/${DEVIDU_APP_ID}.metainfo.xml @ONLY)
configure_file(${DEVIDU_DATA}/devidu.1.in ${PROJECT_BINARY_DIR}/data/devidu.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/data/${DEVIDU_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT runtime)
install(FILES ${PROJECT_BINARY_DIR}/data/${DEVIDU_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT runtime)
# Manual pages are installed compressed, as Debian ships them.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/data/devidu.1.gz
  COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/data/devidu.1 > ${PROJECT_BINARY_DIR}/data/devidu.1.gz
  DEPENDS ${PROJECT_BINARY_DIR}/data/devidu.1 VERBATIM)
add_custom_target(devidu_man ALL DEPENDS ${PROJECT_BINARY_DIR}/data/devidu.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/data/devidu.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
install(FILES ${DEVIDU_DATA}/devidu.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME devidu COMPONENT runtime)
if(EXISTS ${DEVIDU_DATA}/icons/hicolor)
  install(DIRECTORY ${DEVIDU_DATA}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
          COMPONENT runtime FILES_MATCHING PATTERN "devidu.png" PATTERN "devidu.svg")
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/help)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/help/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/help
          COMPONENT runtime)
endif()

# --- The daily check as a systemd user timer, installed but not enabled
# (`devidu schedule on` enables it). The units go to lib/systemd/user below
# the prefix, where the user manager looks for /usr and /usr/local. The
# service names the program by its full path, which is only known when
# installing (cpack installs below /usr whatever the configured prefix), so
# that unit is written then, into a folder of its own per destination, as
# installs may run side by side.
install(CODE "set(DEVIDU_UNIT_TEMPLATE \"${DEVIDU_DATA}/devidu-check.service.in\")
set(DEVIDU_UNIT_STAGE \"${PROJECT_BINARY_DIR}/data/systemd\")
set(DEVIDU_UNIT_BINDIR \"${CMAKE_INSTALL_BINDIR}\")" COMPONENT runtime)
install(CODE [[
  if(IS_ABSOLUTE "${DEVIDU_UNIT_BINDIR}")
    set(DEVIDU_PROGRAM "${DEVIDU_UNIT_BINDIR}/devidu")
  else()
    set(DEVIDU_PROGRAM "${CMAKE_INSTALL_PREFIX}/${DEVIDU_UNIT_BINDIR}/devidu")
  endif()
  string(MD5 _devidu_unit_key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(_devidu_unit "${DEVIDU_UNIT_STAGE}/${_devidu_unit_key}/devidu-check.service")
  configure_file("${DEVIDU_UNIT_TEMPLATE}" "${_devidu_unit}" @ONLY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/user" TYPE FILE
       FILES "${_devidu_unit}")
]] COMPONENT runtime)
install(FILES ${DEVIDU_DATA}/devidu-check.timer DESTINATION lib/systemd/user COMPONENT runtime)
