# `cmake --install` lays the game out as a desktop program under any prefix: the programs in
# bin/, the run-time assets in share/morvale/resources, and the desktop's entries (launcher,
# icons, AppStream metadata, manual pages, the server's systemd unit). The game finds its
# assets from its own file, so the prefix may be moved after installing.
include(GNUInstallDirs)

set(MORVALE_APP_ID example.morvale.Morvale)
set(MORVALE_HOMEPAGE_URL "https://morvale.example/" CACHE STRING
    "The game's web page, named by its AppStream metadata (screenshots are under it)")
set(MORVALE_RESOURCES_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/morvale/resources)

# The path the game walks from its own folder to its assets.
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_BINDIR BASE_DIRECTORY /prefix OUTPUT_VARIABLE bin_abs)
cmake_path(ABSOLUTE_PATH MORVALE_RESOURCES_INSTALL_DIR BASE_DIRECTORY /prefix
           OUTPUT_VARIABLE resources_abs)
file(RELATIVE_PATH MORVALE_INSTALLED_RESOURCES ${bin_abs} ${resources_abs})
foreach(program morvale morvale-sim)
    target_compile_definitions(${program} PRIVATE
        MORVALE_INSTALLED_RESOURCES="${MORVALE_INSTALLED_RESOURCES}")
endforeach()

install(TARGETS morvale morvale-cloud RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/resources/
        DESTINATION ${MORVALE_RESOURCES_INSTALL_DIR})

set(dist ${CMAKE_SOURCE_DIR}/dist)
set(dist_out ${CMAKE_BINARY_DIR}/dist)

install(FILES ${dist}/${MORVALE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${dist}/${MORVALE_APP_ID}.metainfo.xml.in
               ${dist_out}/${MORVALE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${dist_out}/${MORVALE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the SVG itself, and PNGs for the sizes desktops ask for first.
set(MORVALE_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icon_pngs)
foreach(size ${MORVALE_ICON_SIZES})
    set(png ${dist_out}/icons/${size}x${size}/${MORVALE_APP_ID}.png)
    add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dist_out}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --format=png
                --output=${png} ${dist}/icon.svg
        DEPENDS ${dist}/icon.svg
        COMMENT "Rasterising the ${size} px icon"
        VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(morvale_icons ALL DEPENDS ${icon_pngs})
install(FILES ${dist}/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${MORVALE_APP_ID}.svg)

# Manual pages carry the build's version and the installed folders.
set(MORVALE_MAN_RESOURCES ${CMAKE_INSTALL_FULL_DATADIR}/morvale/resources)
foreach(page morvale.6 morvale-cloud.8)
    configure_file(${dist}/man/${page}.in ${dist_out}/man/${page} @ONLY)
    string(REGEX REPLACE ".*\\." "" section ${page})
    install(FILES ${dist_out}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# The server's unit as it stands in server/, pointed at the program where this install puts
# it (the prefix is known only when installing: `cmake --install --prefix`).
install(CODE "
    file(READ \"${CMAKE_SOURCE_DIR}/server/morvale-cloud.service\" unit)
    string(REPLACE /usr/local/bin/morvale-cloud
           \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/morvale-cloud\" unit \"\${unit}\")
    file(WRITE \"${dist_out}/morvale-cloud.service\" \"\${unit}\")
")
install(FILES ${dist_out}/morvale-cloud.service DESTINATION lib/systemd/system)
