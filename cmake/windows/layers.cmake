# The layers that build for Windows, from the bottom up: the device layer
# with its Win32 backend, the core, the structures without libblkid, the
# command line, and the windows when there is a Qt for them. Each folder
# picks its Windows sources itself (if(WIN32)).
add_subdirectory(platform)
add_subdirectory(disk)
add_subdirectory(structures)
if(SECTORVIEW_TSK_PREFIX)
    add_subdirectory(files)
endif()
add_subdirectory(cli)
# With the static Qt: the widgets, every window and the program itself. The
# inspection windows stand on files/, so they come with The Sleuth Kit.
if(SECTORVIEW_QT_PREFIX)
    add_subdirectory(widgets)
    add_subdirectory(host)
    add_subdirectory(browser)
    add_subdirectory(search)
    add_subdirectory(find)
    if(SECTORVIEW_TSK_PREFIX)
        add_subdirectory(inspect)
        add_subdirectory(app)
    endif()
endif()
if(BUILD_TESTING)
    add_subdirectory(tests)
endif()

# build-windows/SectorView-<version>-win64.zip: the program, how to run it,
# and the licences of what is linked into it (the GCC runtime, mingw-w64's
# runtime, zlib, nlohmann's JSON headers), from Debian's copyright files.
set(SV_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/SectorView-${PROJECT_VERSION}-win64.zip)
set(SV_WINDOWS_STAGE ${CMAKE_BINARY_DIR}/zip/SectorView-${PROJECT_VERSION}-win64)
set(SV_WINDOWS_LICENCES
    gcc-mingw-w64-base mingw-w64-x86-64-dev libz-mingw-w64 nlohmann-json3-dev)
set(SV_LICENCE_COPIES)
foreach(package ${SV_WINDOWS_LICENCES})
    list(APPEND SV_LICENCE_COPIES COMMAND ${CMAKE_COMMAND} -E copy
         /usr/share/doc/${package}/copyright ${SV_WINDOWS_STAGE}/licences/${package}.txt)
endforeach()
add_custom_command(
    OUTPUT ${SV_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SV_WINDOWS_STAGE}/licences
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:sectorview-cli> ${SV_WINDOWS_STAGE}/
    # The debugging information stays in the build; the user gets the program.
    COMMAND ${CMAKE_STRIP} ${SV_WINDOWS_STAGE}/sectorview-cli.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt
            ${SV_WINDOWS_STAGE}/
    ${SV_LICENCE_COPIES}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
            ${CMAKE_COMMAND} -E tar cf ${SV_WINDOWS_ZIP} --format=zip
            SectorView-${PROJECT_VERSION}-win64
    DEPENDS sectorview-cli ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt
    COMMENT "Packing ${SV_WINDOWS_ZIP}")
add_custom_target(windows_zip ALL DEPENDS ${SV_WINDOWS_ZIP})
