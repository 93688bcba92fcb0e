# What the Windows build takes from this machine: nlohmann's JSON headers,
# which are the same for every target, and GoogleTest built from Debian's
# sources with the cross compilers. The benchmarks stay on Linux.
set(SECTORVIEW_BENCHMARKS OFF CACHE BOOL "Build the benchmarks" FORCE)

# The headers alone, through a folder of their own, so the host's other
# headers never mix with mingw's.
set(SV_NLOHMANN_ROOT ${CMAKE_BINARY_DIR}/third_party/include)
file(MAKE_DIRECTORY ${SV_NLOHMANN_ROOT})
file(CREATE_LINK /usr/include/nlohmann ${SV_NLOHMANN_ROOT}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${SV_NLOHMANN_ROOT})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

if(BUILD_TESTING)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    # It names its libraries GTest::gtest, GTest::gmock, ... itself.
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    include(GoogleTest)
    enable_testing()
endif()
