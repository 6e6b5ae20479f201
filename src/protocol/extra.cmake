# Generates the messages into `protocol`, the service stubs into `protocol_grpc` (so that only a server or a test peer
# ever sees gRPC), and protocol.desc, a descriptor set for outside clients.
find_program(KINFOLDS_PROTOC protoc REQUIRED)
find_program(KINFOLDS_GRPC_PLUGIN grpc_cpp_plugin REQUIRED)

# The game's files import one another from their own root. Each file must be compiled under the one name by which it
# is imported, so that root comes first.
set(proto_root ${PROJECT_SOURCE_DIR}/protos)
set(proto_paths -I${proto_root}/velmora/kinfolds -I${proto_root})
set(proto_out ${KINFOLDS_GENERATED_DIR}/protos)
file(MAKE_DIRECTORY ${proto_out})

file(GLOB_RECURSE proto_files CONFIGURE_DEPENDS ${proto_root}/*.proto)
set(message_files)
foreach(proto ${proto_files})
    file(RELATIVE_PATH stem ${proto_root} ${proto})
    string(REGEX REPLACE "^velmora/kinfolds/|\\.proto$" "" stem ${stem})
    list(APPEND message_files ${proto_out}/${stem}.pb.cc ${proto_out}/${stem}.pb.h)
endforeach()

# MappingService has no stub: its method "register" is a C++ keyword, and nothing calls it.
set(service_protos)
set(stub_files)
foreach(service authService gameService health contentService customizer)
    set(stem velmora/quastel/protobuf/${service})
    list(APPEND service_protos ${proto_root}/${stem}.proto)
    list(APPEND stub_files ${proto_out}/${stem}.grpc.pb.cc ${proto_out}/${stem}.grpc.pb.h)
endforeach()

add_custom_command(
    OUTPUT ${message_files} ${stub_files} ${PROJECT_BINARY_DIR}/protocol.desc
    COMMAND ${KINFOLDS_PROTOC} ${proto_paths} --cpp_out=${proto_out}
        --include_imports --descriptor_set_out=${PROJECT_BINARY_DIR}/protocol.desc ${proto_files}
    COMMAND ${KINFOLDS_PROTOC} ${proto_paths} --plugin=protoc-gen-grpc=${KINFOLDS_GRPC_PLUGIN} --grpc_out=${proto_out}
        ${service_protos}
    DEPENDS ${proto_files}
    COMMENT "Generating the protocol"
    VERBATIM)
add_custom_target(protocol_messages DEPENDS ${PROJECT_BINARY_DIR}/protocol.desc)
add_dependencies(protocol_generated protocol_messages)
set_source_files_properties(${message_files} ${stub_files} PROPERTIES COMPILE_OPTIONS -w)

target_sources(protocol PRIVATE ${message_files})
target_include_directories(protocol SYSTEM PUBLIC ${proto_out})

add_library(protocol_grpc STATIC ${stub_files})
target_link_libraries(protocol_grpc PUBLIC protocol dep::grpc)
add_dependencies(protocol_grpc protocol_generated)
kinfolds_precompile(protocol_grpc game)
