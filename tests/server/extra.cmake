add_test(NAME OutsideClient COMMAND ${KINFOLDS_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/outside_client.py ${PROJECT_BINARY_DIR})
set_tests_properties(OutsideClient PROPERTIES LABELS server TIMEOUT 600)
add_test(NAME ServerCommandLine COMMAND ${CMAKE_CURRENT_LIST_DIR}/command_line.sh $<TARGET_FILE:kinfolds-server>)
set_tests_properties(ServerCommandLine PROPERTIES LABELS server TIMEOUT 120)
add_test(NAME ServerUnusableContent
    COMMAND ${KINFOLDS_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/unusable_content.py $<TARGET_FILE:kinfolds-server>)
set_tests_properties(ServerUnusableContent PROPERTIES LABELS server TIMEOUT 120)
