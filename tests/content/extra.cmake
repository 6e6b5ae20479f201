add_test(NAME ContentCompiler COMMAND ${KINFOLDS_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/compiler_test.py)
set_tests_properties(ContentCompiler PROPERTIES LABELS content)
