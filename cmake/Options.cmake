# Build-wide settings: the instruction set, warnings and the run-time the library may lean on.
include(CTest)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 99)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND NOT WIN32)
  set(zynqo_default_isa sse2)
else()
  set(zynqo_default_isa portable)
endif()
set(ZYNQO_ISA ${zynqo_default_isa} CACHE STRING "Instruction set: portable, sse2 or avx2")
set_property(CACHE ZYNQO_ISA PROPERTY STRINGS portable sse2 avx2)
option(ZYNQO_WERROR "Treat warnings as errors" OFF)
option(ZYNQO_FUZZ "Build the libFuzzer targets (Clang)" OFF)
option(ZYNQO_BENCH "Build the benchmarks" OFF)
option(ZYNQO_SANITIZE "Build with the address and undefined-behaviour sanitizers, errors fatal" OFF)

# Compile options for every target of the project (library, tests, tools).
add_library(zynqo_options INTERFACE)
if(ZYNQO_ISA STREQUAL "portable")
  target_compile_definitions(zynqo_options INTERFACE ZYNQO_ISA=0)
elseif(ZYNQO_ISA STREQUAL "sse2")
  target_compile_definitions(zynqo_options INTERFACE ZYNQO_ISA=1)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_compile_options(zynqo_options INTERFACE -msse2 -mfpmath=sse)
  endif()
elseif(ZYNQO_ISA STREQUAL "avx2")
  target_compile_definitions(zynqo_options INTERFACE ZYNQO_ISA=2)
  target_compile_options(zynqo_options INTERFACE -march=x86-64-v3)
else()
  message(FATAL_ERROR "ZYNQO_ISA must be portable, sse2 or avx2, not '${ZYNQO_ISA}'")
endif()
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  # Windows callers keep the stack only 4-byte aligned; vector spills must not assume more.
  target_compile_options(zynqo_options INTERFACE -mincoming-stack-boundary=2)
  if(ZYNQO_ISA STREQUAL "portable" AND NOT CMAKE_CXX_FLAGS MATCHES "-march=")
    target_compile_options(zynqo_options INTERFACE -march=i686)
  endif()
endif()
# Every build gives the same bits: no fused multiply-add where the source has a product and a sum (GCC contracts
# them by default in C++, and x86-64-v3 has the instructions).
target_compile_options(zynqo_options INTERFACE -ffp-contract=off)
target_compile_options(zynqo_options INTERFACE -Wall -Wextra -Wshadow -Wno-unused-parameter
                       $<$<BOOL:${ZYNQO_WERROR}>:-Werror>)

if(ZYNQO_SANITIZE)
  set(zynqo_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(zynqo_options INTERFACE ${zynqo_sanitizers})
  target_link_options(zynqo_options INTERFACE ${zynqo_sanitizers})
endif()
if(ZYNQO_FUZZ)
  # Coverage in every object, the library's included, so that the fuzz targets see the code they drive.
  target_compile_options(zynqo_options INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(zynqo_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The library itself needs only the C run-time: no exceptions, RTTI or static constructors.
add_library(zynqo_library_options INTERFACE)
target_link_libraries(zynqo_library_options INTERFACE zynqo_options)
target_compile_definitions(zynqo_library_options INTERFACE ZYNQO_BUILDING)
target_compile_options(zynqo_library_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
  -fno-semantic-interposition -fno-plt -ffunction-sections -fdata-sections)
# No unwind tables: every export is a leaf for its caller's unwinder (it neither throws nor calls back), and the
# tables were a twentieth of the library. The sanitized and fuzz builds keep them for their stack traces.
if(NOT ZYNQO_SANITIZE AND NOT ZYNQO_FUZZ)
  target_compile_options(zynqo_library_options INTERFACE -fno-asynchronous-unwind-tables)
endif()
target_include_directories(zynqo_library_options INTERFACE
  ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)

# zynqo_area(NAME SOURCES...): the object library of one folder.
function(zynqo_area name)
  add_library(zynqo_${name} OBJECT ${ARGN})
  target_link_libraries(zynqo_${name} PRIVATE zynqo_library_options zynqo_simd)
  set_property(GLOBAL APPEND PROPERTY ZYNQO_OBJECT_LIBRARIES zynqo_${name})
endfunction()

# The linker's import library of a stdcall DLL built with --kill-at loses the @N decoration that callers'
# references carry; dlltool writes one that keeps it while naming the undecorated exports.
function(zynqo_write_import_library target def)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} -k -d ${def} -D $<TARGET_FILE_NAME:${target}> -l $<TARGET_LINKER_FILE:${target}>
    VERBATIM)
endfunction()
