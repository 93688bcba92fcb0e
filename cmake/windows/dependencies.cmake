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

# The Sleuth Kit built for mingw by scripts/build-windows-tsk.sh: the prefix
# it prints. Without it the Windows build has no files/, and the command
# line's owner, files and file commands say so in one line.
set(SECTORVIEW_TSK_PREFIX "" CACHE PATH
    "Where scripts/build-windows-tsk.sh installed The Sleuth Kit's library")
if(SECTORVIEW_TSK_PREFIX AND NOT EXISTS ${SECTORVIEW_TSK_PREFIX}/.sectorview-built)
    message(FATAL_ERROR "SECTORVIEW_TSK_PREFIX=${SECTORVIEW_TSK_PREFIX} holds no whole "
                        "build of The Sleuth Kit: run scripts/build-windows-tsk.sh")
endif()
if(SECTORVIEW_TSK_PREFIX)
    message(STATUS "File systems read through The Sleuth Kit in ${SECTORVIEW_TSK_PREFIX}")
else()
    message(STATUS "No SECTORVIEW_TSK_PREFIX: this Windows build reads no file systems "
                   "(scripts/build-windows-tsk.sh builds The Sleuth Kit)")
endif()

# The static Qt for mingw built by scripts/build-windows-qt.sh: the prefix it
# prints. With it the widgets and the windows that stand on them build too;
# its tools (moc, uic) are the host's own Qt 6, of the same version.
set(SECTORVIEW_QT_PREFIX "" CACHE PATH "Where scripts/build-windows-qt.sh installed the static Qt")
if(SECTORVIEW_QT_PREFIX)
    if(NOT EXISTS ${SECTORVIEW_QT_PREFIX}/lib/cmake/Qt6/Qt6Config.cmake)
        message(FATAL_ERROR "SECTORVIEW_QT_PREFIX=${SECTORVIEW_QT_PREFIX} holds no Qt 6: "
                            "run scripts/build-windows-qt.sh")
    endif()
    # A root of its own as well, or the toolchain's ONLY modes look inside the sysroot alone.
    list(APPEND CMAKE_PREFIX_PATH ${SECTORVIEW_QT_PREFIX})
    list(APPEND CMAKE_FIND_ROOT_PATH ${SECTORVIEW_QT_PREFIX})
    set(QT_HOST_PATH /usr CACHE PATH "The host's Qt 6, whose tools the cross build runs")
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    if(BUILD_TESTING)
        find_package(Qt6 REQUIRED COMPONENTS Test)
    endif()
    message(STATUS "The widgets and the windows build against the Qt in ${SECTORVIEW_QT_PREFIX}")
else()
    message(STATUS "No SECTORVIEW_QT_PREFIX: this Windows build has no windows "
                   "(scripts/build-windows-qt.sh builds the static Qt)")
endif()
