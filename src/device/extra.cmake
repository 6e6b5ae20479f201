set(address_tree ${KINFOLDS_GENERATED_DIR}/device/assets/address_references)
set(address_generator ${PROJECT_SOURCE_DIR}/tools/generate_address_tree.py)
set(address_list ${CMAKE_CURRENT_LIST_DIR}/assets/addresses.txt)
add_custom_command(OUTPUT ${address_tree}.h ${address_tree}.cpp
    COMMAND ${KINFOLDS_PYTHON} ${address_generator} ${address_list} ${KINFOLDS_GENERATED_DIR}/device/assets
    DEPENDS ${address_generator} ${address_list})
add_custom_target(address_tree DEPENDS ${address_tree}.h ${address_tree}.cpp)
add_dependencies(device_generated address_tree)
target_sources(device PRIVATE ${address_tree}.cpp)
