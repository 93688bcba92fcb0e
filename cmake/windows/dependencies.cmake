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

# The image libraries built for mingw by scripts/build-windows-libyal.sh: the
# prefix it prints. Without them the Windows build reads raw images and disks
# only, and refuses a container in one line.
set(SECTORVIEW_LIBYAL_PREFIX "" CACHE PATH
    "Where scripts/build-windows-libyal.sh installed libewf, libqcow, libvmdk and libvhdi")
if(SECTORVIEW_LIBYAL_PREFIX AND NOT EXISTS ${SECTORVIEW_LIBYAL_PREFIX}/.sectorview-built)
    message(FATAL_ERROR "SECTORVIEW_LIBYAL_PREFIX=${SECTORVIEW_LIBYAL_PREFIX} holds no whole "
                        "build of the image libraries: run scripts/build-windows-libyal.sh")
endif()
if(SECTORVIEW_LIBYAL_PREFIX)
    message(STATUS "Image containers read through the libraries in ${SECTORVIEW_LIBYAL_PREFIX}")
else()
    message(STATUS "No SECTORVIEW_LIBYAL_PREFIX: this Windows build reads raw images and disks "
                   "only (scripts/build-windows-libyal.sh builds the image libraries)")
endif()
