add_test(NAME SoundRecipes COMMAND ${KINFOLDS_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/render_sounds_test.py)
set_tests_properties(SoundRecipes PROPERTIES LABELS engine)
