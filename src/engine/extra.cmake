include(${CMAKE_CURRENT_LIST_DIR}/render/pictures.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/audio/sounds.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ui/text/fonts.cmake)
