set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# GCC 12 raises false alarms of -Wrestrict inside std::string's operator+.
add_compile_options(-Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wno-restrict -Werror)

option(MAROVELLE_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
if(MAROVELLE_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_compile_options(${sanitizers} -fno-omit-frame-pointer -Wno-maybe-uninitialized)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(${sanitizers})
endif()

option(MAROVELLE_SANITIZE_THREADS "Build with the thread sanitizer" OFF)
if(MAROVELLE_SANITIZE_THREADS)
    if(MAROVELLE_SANITIZE)
        message(FATAL_ERROR "The thread sanitizer cannot be built together with the address sanitizer")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# The turned copies are also built for AVX2, and the loader picks one before the program starts. The thread
# sanitizer has not started by then, and a build with it dies at once unless they are built only once.
option(MAROVELLE_AVX2_CLONES "Build the turned copies for AVX2 as well" ON)

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()
