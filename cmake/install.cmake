# What `cmake --install` puts into the prefix, and the Debian package made of it.
include(GNUInstallDirs)

# The sample templates beside the program, where it looks for them first
# (the template tool, where there is one, writes them there itself).
set(SAMPLE_TEMPLATES_DIR ${CMAKE_BINARY_DIR}/templates)
if(NOT TARGET quilpost-template)
  file(GLOB SAMPLE_TEMPLATE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/templates/*.BIN)
  set(SAMPLE_TEMPLATE_COPIES ${SAMPLE_TEMPLATES_DIR}/README.md)
  foreach(file ${SAMPLE_TEMPLATE_FILES})
    get_filename_component(name ${file} NAME)
    list(APPEND SAMPLE_TEMPLATE_COPIES ${SAMPLE_TEMPLATES_DIR}/${name})
  endforeach()
  add_custom_command(
    OUTPUT ${SAMPLE_TEMPLATE_COPIES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SAMPLE_TEMPLATES_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/templates/README.md ${SAMPLE_TEMPLATE_FILES}
            ${SAMPLE_TEMPLATES_DIR}
    DEPENDS ${CMAKE_SOURCE_DIR}/templates/README.md ${SAMPLE_TEMPLATE_FILES}
    COMMENT "Placing the sample templates in templates/")
  add_custom_target(sample_templates ALL DEPENDS ${SAMPLE_TEMPLATE_COPIES})
endif()

# The desktop's icons, drawn from the same art as the program's icon resource.
set(DESKTOP_ICONS_DIR ${CMAKE_BINARY_DIR}/icons)
set(DESKTOP_ICON_SIZES 16 22 24 32 48 64 128 256)
set(DESKTOP_ICON_FILES ${DESKTOP_ICONS_DIR}/scalable/apps/quilpost.svg)
foreach(size ${DESKTOP_ICON_SIZES})
  list(APPEND DESKTOP_ICON_FILES ${DESKTOP_ICONS_DIR}/${size}x${size}/apps/quilpost.png)
endforeach()
add_custom_command(
  OUTPUT ${DESKTOP_ICON_FILES}
  COMMAND pictures --icons ${DESKTOP_ICONS_DIR}
  DEPENDS pictures
  COMMENT "Drawing the desktop icons")
add_custom_target(desktop_icons ALL DEPENDS ${DESKTOP_ICON_FILES})

# The pages that carry the version, and the man pages and the changelog
# compressed as Debian wants them.
foreach(page quilpost.1 quilpost-template.1 changelog quilpost.metainfo.xml)
  configure_file(${CMAKE_SOURCE_DIR}/data/${page}.in ${CMAKE_BINARY_DIR}/${page} @ONLY)
endforeach()
set(COMPRESSED_PAGES)
foreach(page quilpost.1 quilpost-template.1 changelog)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${page}.gz
    COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/${page} > ${CMAKE_BINARY_DIR}/${page}.gz
    DEPENDS ${CMAKE_BINARY_DIR}/${page}
    COMMENT "Compressing ${page}")
  list(APPEND COMPRESSED_PAGES ${CMAKE_BINARY_DIR}/${page}.gz)
endforeach()
set(MAN_PAGE ${CMAKE_BINARY_DIR}/quilpost.1.gz)
set(DEB_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(install_pages ALL DEPENDS ${COMPRESSED_PAGES})

set(QUILPOST_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quilpost)
install(TARGETS quilpost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET quilpost-template)
  install(TARGETS quilpost-template RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET helplib)
  install(FILES ${CMAKE_BINARY_DIR}/Quilpost.Hlp DESTINATION ${QUILPOST_DATA_DIR})
endif()
install(DIRECTORY ${SAMPLE_TEMPLATES_DIR}/ DESTINATION ${QUILPOST_DATA_DIR}/templates FILES_MATCHING PATTERN "*.BIN")
install(FILES templates/README.md DESTINATION ${QUILPOST_DATA_DIR}/templates)
install(PROGRAMS data/launcher DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quilpost)
install(DIRECTORY ${DESKTOP_ICONS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET quilpost-template)
  install(FILES ${CMAKE_BINARY_DIR}/quilpost-template.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${CMAKE_BINARY_DIR}/quilpost.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/copyright ${DEB_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The desktop entry names the launcher by its full path, which is known only
# once the prefix is (`cmake --install --prefix` may choose another). Each
# prefix gets a folder of its own, so that installs side by side never mix.
install(CODE "
  set(QUILPOST_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/quilpost/launcher\")
  string(MD5 entry_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(entry \"${CMAKE_BINARY_DIR}/desktop-entries/\${entry_dir}/quilpost.desktop\")
  configure_file(\"${CMAKE_SOURCE_DIR}/data/quilpost.desktop.in\" \"\${entry}\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
       FILES \"\${entry}\")
  file(REMOVE_RECURSE \"${CMAKE_BINARY_DIR}/desktop-entries/\${entry_dir}\")")

# The Debian package: `make package`, or `cpack` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quilpost)
set(CPACK_PACKAGE_VERSION ${QUILPOST_VERSION})
set(CPACK_PACKAGE_CONTACT "QUILPOST maintainers <maintainers@users.noreply.c-seed-57ae6a97.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "envelope printer for the desktop")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "QUILPOST prints envelopes on the default CUPS printer. Type or paste a\nsix-line address, pick an envelope type and press Print: the type's raw\nprinter template gets the address in place of its markers and goes to\nthe printer as one job. Sample templates for US #10 and DL envelopes on\nPostScript and PCL 5 printers are included.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quilpost)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcups is loaded at the first print (dlopen), so the shared-library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cups-client)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

# Tests of the install tree and the package.
file(GLOB INSTALL_TEST_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/install/*.sh)
list(FILTER INSTALL_TEST_SCRIPTS EXCLUDE REGEX ".*/lib\\.sh$")
foreach(script ${INSTALL_TEST_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME install.${name} COMMAND bash ${script} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(install.${name} PROPERTIES SKIP_REGULAR_EXPRESSION "^SKIP:")
endforeach()
