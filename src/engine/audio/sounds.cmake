# Renders the sounds of assets/X.sounds to share/rendered/X/<id>.wav.
find_program(KINFOLDS_SOX sox REQUIRED)
file(GLOB_RECURSE banks CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/assets ${PROJECT_SOURCE_DIR}/assets/*.sounds)
set(stamps)
foreach(bank ${banks})
    string(REGEX REPLACE "\\.sounds$" "" folder ${KINFOLDS_SHARE_DIR}/rendered/${bank})
    add_custom_command(OUTPUT ${folder}/done
        COMMAND ${KINFOLDS_PYTHON} ${PROJECT_SOURCE_DIR}/tools/render_sounds.py ${PROJECT_SOURCE_DIR}/assets/${bank} ${folder}
        DEPENDS ${PROJECT_SOURCE_DIR}/assets/${bank} ${PROJECT_SOURCE_DIR}/tools/render_sounds.py
        COMMENT "Rendering ${bank}" VERBATIM)
    list(APPEND stamps ${folder}/done)
endforeach()
add_custom_target(sounds DEPENDS ${stamps})
add_dependencies(engine_generated sounds)
