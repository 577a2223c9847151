# The run-time asset tree in the build folder: assets/resources copied as they are,
# and every SVG under assets/sprites rasterised into resources/sprite/NAME.png.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(MORVALE_ASSET_OUT ${CMAKE_BINARY_DIR}/assets/resources)
file(GLOB_RECURSE MORVALE_SVGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sprites/*.svg)
file(GLOB_RECURSE MORVALE_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/resources/*)

set(sprite_pngs)
foreach(svg ${MORVALE_SVGS})
    get_filename_component(stem ${svg} NAME_WE)
    set(png ${MORVALE_ASSET_OUT}/sprite/${stem}.png)
    add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVALE_ASSET_OUT}/sprite
        COMMAND ${RSVG_CONVERT} --zoom=${MORVALE_SPRITE_SCALE} --format=png --output=${png} ${svg}
        DEPENDS ${svg}
        COMMENT "Rasterising sprite ${stem}"
        VERBATIM)
    list(APPEND sprite_pngs ${png})
endforeach()

set(copied)
foreach(file ${MORVALE_RESOURCE_FILES})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/assets/resources ${file})
    set(out ${MORVALE_ASSET_OUT}/${rel})
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${out}
        DEPENDS ${file}
        VERBATIM)
    list(APPEND copied ${out})
endforeach()

# Nine-slice borders of sprites, by sprite name, in reference units.
set(slices_src ${CMAKE_SOURCE_DIR}/assets/sprites/slices.json)
if(EXISTS ${slices_src})
    set(slices_out ${MORVALE_ASSET_OUT}/sprite/slices.json)
    add_custom_command(
        OUTPUT ${slices_out}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${slices_src} ${slices_out}
        DEPENDS ${slices_src}
        VERBATIM)
    list(APPEND copied ${slices_out})
endif()

add_custom_target(morvale_assets ALL DEPENDS ${sprite_pngs} ${copied})
