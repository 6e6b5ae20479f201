set(records_proto ${CMAKE_CURRENT_LIST_DIR}/storage/records.proto)
set(records_out ${KINFOLDS_GENERATED_DIR}/server/storage/records.pb)
add_custom_command(
    OUTPUT ${records_out}.cc ${records_out}.h
    COMMAND ${KINFOLDS_PROTOC} -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_SOURCE_DIR}/protos/velmora/kinfolds
        --cpp_out=${KINFOLDS_GENERATED_DIR} ${records_proto}
    DEPENDS ${records_proto}
    VERBATIM)
add_custom_target(server_records DEPENDS ${records_out}.h)
add_dependencies(server_generated server_records)
set_source_files_properties(${records_out}.cc PROPERTIES COMPILE_OPTIONS -w)
target_sources(server PRIVATE ${records_out}.cc)
target_link_libraries(server PUBLIC protocol_grpc)
