# Each folder of the program is one static library, a layer. A layer names
# the layers below it that it may use; nothing else of ours is linked to it.
#
#   swirlmond_layer(<name> DEPENDS <layers and libraries...> SOURCES <files...>)
#
# A static library does not complain about what it leaves undefined, so on
# platforms with GNU ld every layer is also linked once into a throw-away
# shared object from all of its own objects plus only the layers it names,
# with undefined symbols forbidden: code that reaches a layer above it, or a
# layer it does not name, then fails to link.
function(swirlmond_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS;SOURCES")
    set(target swirlmond_${name})
    add_library(${target} STATIC ${arg_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${target} PUBLIC QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
    target_link_libraries(${target} PUBLIC ${arg_DEPENDS})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)

    if(SWIRLMOND_LAYER_CHECK)
        add_library(${target}_layercheck SHARED ${PROJECT_SOURCE_DIR}/cmake/layercheck.cpp)
        target_link_libraries(${target}_layercheck PRIVATE
            -Wl,--whole-archive ${target} -Wl,--no-whole-archive ${arg_DEPENDS}
            -Wl,--no-undefined)
        set_target_properties(${target}_layercheck PROPERTIES
            LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/layercheck)
    endif()
endfunction()
