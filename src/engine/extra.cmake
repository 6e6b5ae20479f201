include(${CMAKE_CURRENT_LIST_DIR}/render/pictures.cmake)
