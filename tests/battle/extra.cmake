add_test(NAME FrozenRunnerSchema COMMAND ${KINFOLDS_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/frozen_schema_test.py)
set_tests_properties(FrozenRunnerSchema PROPERTIES LABELS battle)
