# The layers that build for Windows, from the bottom up: the device layer
# with its Win32 backend, the core, the structures without libblkid, and the
# command line. Each folder picks its Windows sources itself (if(WIN32)).
add_subdirectory(platform)
add_subdirectory(disk)
add_subdirectory(structures)
add_subdirectory(cli)
if(BUILD_TESTING)
    add_subdirectory(tests)
endif()
