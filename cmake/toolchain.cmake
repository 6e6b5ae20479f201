if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    message(FATAL_ERROR "GCC before 13 destroys temporaries inside co_await twice. Use clang 19 or a newer GCC.")
endif()

option(KINFOLDS_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
# A source may compile before the libraries below it are archived; only generated headers must come first.
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
set(CMAKE_CXX_FLAGS_DEBUG "")
set(CMAKE_CXX_FLAGS_RELEASE "-O1 -DNDEBUG")
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")

add_compile_options(-g1 -ffp-contract=off -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
    # std::stable_sort of libstdc++ 12 calls a function that the library itself deprecates.
    add_compile_options(-Wno-deprecated-declarations)
endif()
if(KINFOLDS_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

find_program(KINFOLDS_CCACHE ccache)
if(KINFOLDS_CCACHE)
    # The cache refuses to store a compile that read a header changed while it ran (a merge or a checkout in the
    # middle of a build); without that check it files the old object under the new header. A precompiled header is
    # always newer than the compiles that use it, so only builds that use one give up the check.
    set(KINFOLDS_CCACHE_SLOPPINESS pch_defines,time_macros)
    if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
        string(APPEND KINFOLDS_CCACHE_SLOPPINESS ",include_file_mtime,include_file_ctime")
    endif()
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_DEPEND=1 CCACHE_SLOPPINESS=${KINFOLDS_CCACHE_SLOPPINESS}
        ${KINFOLDS_CCACHE})
endif()
# Each function in a section of its own, so that the linker can place the code a start runs side by side. The kernel
# maps a program's code in blocks of 64 KiB around each page used, so code spread over the whole program would be
# resident whole from the first screen on. The order file lists what a returning start runs
# (scripts/order-startup-code writes it again); functions it does not name, or no longer exist, follow in their usual
# order.
add_compile_options(-ffunction-sections)
set(KINFOLDS_CODE_ORDER ${PROJECT_SOURCE_DIR}/cmake/startup_code.order)
add_link_options(-fuse-ld=lld LINKER:--symbol-ordering-file=${KINFOLDS_CODE_ORDER} LINKER:--no-warn-symbol-ordering)
# The loader reads every relocation at each start; packed, the program's two megabytes of them take a few kilobytes.
add_link_options(LINKER:-z,pack-relative-relocs)
# Templates compile to many functions of identical code. Folding those whose address nothing relies on leaves about
# a megabyte less code to load at every start; the sanitizers' reports keep every function apart.
if(NOT KINFOLDS_SANITIZE)
    add_link_options(LINKER:--icf=safe)
endif()
add_link_options(LINKER:--as-needed)

# The generators import Debian's python3-* packages, which another Python on the PATH would not see.
set(KINFOLDS_PYTHON /usr/bin/python3 CACHE FILEPATH "Python that runs the generators")

# Programs find their files beside bin/: the two source folders, and whatever the build renders into share/.
set(KINFOLDS_SHARE_DIR ${PROJECT_BINARY_DIR}/share)
set(KINFOLDS_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${KINFOLDS_SHARE_DIR}/resources ${KINFOLDS_SHARE_DIR}/rendered ${KINFOLDS_GENERATED_DIR})
file(RELATIVE_PATH share_to_source ${KINFOLDS_SHARE_DIR} ${PROJECT_SOURCE_DIR})
foreach(folder assets data tests)
    file(CREATE_LINK ${share_to_source}${folder} ${KINFOLDS_SHARE_DIR}/${folder} SYMBOLIC)
endforeach()
