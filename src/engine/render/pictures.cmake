# Renders assets/X.svg, at the size that it states, to share/rendered/X.png.
find_program(KINFOLDS_RSVG rsvg-convert REQUIRED)
file(GLOB_RECURSE drawings CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/assets ${PROJECT_SOURCE_DIR}/assets/*.svg)
set(pictures)
foreach(drawing ${drawings})
    string(REGEX REPLACE "svg$" "png" picture ${KINFOLDS_SHARE_DIR}/rendered/${drawing})
    add_custom_command(OUTPUT ${picture}
        COMMAND ${KINFOLDS_RSVG} --output ${picture} ${PROJECT_SOURCE_DIR}/assets/${drawing}
        DEPENDS ${PROJECT_SOURCE_DIR}/assets/${drawing} COMMENT "Rendering ${drawing}" VERBATIM)
    list(APPEND pictures ${picture})
endforeach()
add_custom_target(pictures DEPENDS ${pictures})
add_dependencies(engine_generated pictures)
