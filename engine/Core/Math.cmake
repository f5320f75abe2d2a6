# engine_math: vectors, rotations, matrices, shapes and colours with the engine's conventions.
file(GLOB engine_math_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/Math/*.cpp)
add_library(engine_math STATIC ${engine_math_sources})
target_include_directories(engine_math PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
kt_warnings(engine_math)
# Single precision throughout: flag any silent widening to double inside the library.
target_compile_options(engine_math PRIVATE -Wdouble-promotion)
