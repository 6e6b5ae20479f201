add_test(NAME OutsideClient COMMAND ${KINFOLDS_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/outside_client.py ${PROJECT_BINARY_DIR})
set_tests_properties(OutsideClient PROPERTIES LABELS server TIMEOUT 600)
