# The layers hold by construction: a file may include only headers of its own module and of
# the modules below it, and each module links on its own with just the modules it names.

option(MORVALE_LAYER_CHECKS "Check includes and links against the module order" ON)

get_property(morvale_modules GLOBAL PROPERTY MORVALE_MODULES)
list(JOIN morvale_modules "\n" morvale_layers_text)
file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${morvale_layers_text}\n")

find_package(Python3 REQUIRED COMPONENTS Interpreter)

if(MORVALE_LAYER_CHECKS)
    # Includes: every build, so a wrong include fails it at once.
    add_custom_target(layer_includes ALL
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/layers/check_layers.py
                --layers ${CMAKE_BINARY_DIR}/layers.txt --src ${CMAKE_SOURCE_DIR}/src
                --server ${CMAKE_SOURCE_DIR}/server
        COMMENT "Checking includes against the module order"
        VERBATIM)

    # Links: each module with every object it holds and only the modules it names, so a call
    # into a module above it is an undefined symbol here.
    set(stub ${CMAKE_BINARY_DIR}/layer_link_main.cpp)
    file(WRITE ${stub} "int main() { return 0; }\n")
    foreach(entry ${morvale_modules})
        string(REPLACE " " ";" fields "${entry}")
        list(GET fields 0 module)
        add_executable(layer_link_${module} EXCLUDE_FROM_ALL ${stub})
        target_link_libraries(layer_link_${module} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${module}>")
        add_dependencies(layer_includes layer_link_${module})
    endforeach()
endif()
