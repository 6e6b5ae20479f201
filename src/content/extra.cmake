set(content_tools ${PROJECT_SOURCE_DIR}/tools)
set(content_data ${PROJECT_SOURCE_DIR}/data)
# The ids given to the tables, which the schema must keep.
set(content_table_ids ${PROJECT_SOURCE_DIR}/tests/content/table_ids.txt)

# The classes are generated while configuring, because the schema decides which files there are.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${content_data}/schema.yaml ${content_tools}/content_codegen.py ${content_tools}/content_schema.py
    ${content_table_ids})
execute_process(
    COMMAND ${KINFOLDS_PYTHON} -B ${content_tools}/content_codegen.py ${content_data}/schema.yaml ${KINFOLDS_GENERATED_DIR}
        ${content_table_ids}
    COMMAND_ERROR_IS_FATAL ANY)
target_sources(content PRIVATE
    ${KINFOLDS_GENERATED_DIR}/content/tables/game_tables.cpp
    ${KINFOLDS_GENERATED_DIR}/content/tables/schema_rules.cpp
    ${KINFOLDS_GENERATED_DIR}/content/rows/factory.cpp
    ${KINFOLDS_GENERATED_DIR}/content/standalone/factory.cpp)

file(GLOB content_sources CONFIGURE_DEPENDS ${content_data}/tables/*.csv ${content_data}/texts/*.csv)
# Rewritten only when a file comes or goes, which the files' own dates would not show.
file(CONFIGURE OUTPUT ${KINFOLDS_GENERATED_DIR}/content/sources.txt CONTENT "${content_sources}")
# It also notes where each row and text is written, so that the asset check names the file and line of what it finds.
add_custom_command(
    OUTPUT ${KINFOLDS_SHARE_DIR}/resources/Languages/english.bytes ${KINFOLDS_GENERATED_DIR}/content/places.json
    COMMAND ${KINFOLDS_PYTHON} -B ${content_tools}/content_compiler.py --places ${KINFOLDS_GENERATED_DIR}/content/places.json
        --table-ids ${content_table_ids} ${content_data} ${KINFOLDS_SHARE_DIR}/resources
    DEPENDS ${content_sources} ${KINFOLDS_GENERATED_DIR}/content/sources.txt ${content_data}/schema.yaml ${content_table_ids}
        ${content_data}/metadata.yaml ${content_tools}/content_compiler.py ${content_tools}/content_schema.py
    COMMENT "Compiling content tables and texts")
add_custom_target(content_files DEPENDS ${KINFOLDS_SHARE_DIR}/resources/Languages/english.bytes)
add_dependencies(content_generated content_files)
