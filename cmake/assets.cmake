# The run-time asset tree in the build folder: assets/resources copied as they are, and
# every SVG under assets/sprites rasterised at 1, 2 and up to MORVALE_SPRITE_SCALE pixels per
# reference unit: resources/sprite/NAME.png, NAME@2x.png, NAME@3x.png. The game decodes the
# smallest that is sharp for its output.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(MORVALE_ASSET_OUT ${CMAKE_BINARY_DIR}/assets/resources)
file(GLOB_RECURSE MORVALE_SVGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sprites/*.svg)
file(GLOB_RECURSE MORVALE_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/resources/*)

set(sprite_pngs)
foreach(svg ${MORVALE_SVGS})
    get_filename_component(stem ${svg} NAME_WE)
    set(outputs)
    set(commands)
    foreach(density RANGE 1 ${MORVALE_SPRITE_SCALE})
        if(density EQUAL 1)
            set(png ${MORVALE_ASSET_OUT}/sprite/${stem}.png)
        else()
            set(png ${MORVALE_ASSET_OUT}/sprite/${stem}@${density}x.png)
        endif()
        list(APPEND outputs ${png})
        list(APPEND commands
             COMMAND ${RSVG_CONVERT} --zoom=${density} --format=png --output=${png} ${svg})
    endforeach()
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVALE_ASSET_OUT}/sprite
        ${commands}
        DEPENDS ${svg}
        COMMENT "Rasterising sprite ${stem}"
        VERBATIM)
    list(APPEND sprite_pngs ${outputs})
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
