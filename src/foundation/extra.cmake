target_link_libraries(foundation PUBLIC dep::protobuf)
