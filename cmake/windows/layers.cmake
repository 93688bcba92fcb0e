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
    # The window's benchmark programs, built only when `make bench-windows`
    # asks for them.
    add_subdirectory(bench)
endif()
# build-windows/SectorView-<version>-win64.zip: the programs, how to run
# them, their own source, and the licences of what is linked into them, from Debian's copyright
# files: the GCC runtime, mingw-w64's runtime, zlib, nlohmann's JSON headers,
# and, as far as the build has them, the image libraries, The Sleuth Kit and
# Qt (with the LGPL and GPL texts they name).
set(SV_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/SectorView-${PROJECT_VERSION}-win64.zip)
set(SV_WINDOWS_STAGE ${CMAKE_BINARY_DIR}/zip/SectorView-${PROJECT_VERSION}-win64)
set(SV_WINDOWS_LICENCES
    gcc-mingw-w64-base mingw-w64-x86-64-dev libz-mingw-w64 nlohmann-json3-dev)
set(SV_LICENCE_TEXTS)
if(SECTORVIEW_LIBYAL_PREFIX)
    list(APPEND SV_WINDOWS_LICENCES libewf-dev libqcow-dev libvmdk-dev libvhdi-dev)
    list(APPEND SV_LICENCE_TEXTS LGPL-3 GPL-3)
endif()
if(TARGET sectorview)
    list(APPEND SV_WINDOWS_LICENCES qt6-base-dev)
    list(APPEND SV_LICENCE_TEXTS LGPL-3 GPL-2 GPL-3)
endif()
list(REMOVE_DUPLICATES SV_LICENCE_TEXTS)
set(SV_LICENCE_COPIES)
foreach(package ${SV_WINDOWS_LICENCES})
    list(APPEND SV_LICENCE_COPIES COMMAND ${CMAKE_COMMAND} -E copy
         /usr/share/doc/${package}/copyright ${SV_WINDOWS_STAGE}/licences/${package}.txt)
endforeach()
foreach(text ${SV_LICENCE_TEXTS})
    list(APPEND SV_LICENCE_COPIES COMMAND ${CMAKE_COMMAND} -E copy
         /usr/share/common-licenses/${text} ${SV_WINDOWS_STAGE}/licences/${text}.txt)
endforeach()
# The Sleuth Kit's, as its build kept them: Debian's file and the texts it names.
if(SECTORVIEW_TSK_PREFIX)
    list(APPEND SV_LICENCE_COPIES
         COMMAND ${CMAKE_COMMAND} -E copy ${SECTORVIEW_TSK_PREFIX}/share/doc/sleuthkit/copyright
                 ${SV_WINDOWS_STAGE}/licences/sleuthkit.txt
         COMMAND ${CMAKE_COMMAND} -E copy_directory
                 ${SECTORVIEW_TSK_PREFIX}/share/doc/sleuthkit/licenses
                 ${SV_WINDOWS_STAGE}/licences/sleuthkit)
endif()
# The README names the source packages, at the versions this build used.
set(SV_SOURCE_PACKAGES gcc-mingw-w64-base mingw-w64-x86-64-dev libz-mingw-w64)
if(SECTORVIEW_LIBYAL_PREFIX)
    list(APPEND SV_SOURCE_PACKAGES libewf-dev libqcow-dev libvmdk-dev libvhdi-dev)
endif()
if(SECTORVIEW_TSK_PREFIX)
    list(APPEND SV_SOURCE_PACKAGES libtsk-dev)
endif()
if(TARGET sectorview)
    list(APPEND SV_SOURCE_PACKAGES qt6-base-dev)
endif()
set(SV_WINDOWS_SOURCES "")
foreach(package ${SV_SOURCE_PACKAGES})
    execute_process(COMMAND dpkg-query -W [=[-f=${source:Package}=${source:Version}]=] ${package}
                    OUTPUT_VARIABLE source_package RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-query knows no ${package}: run scripts/install-windows-deps.sh")
    endif()
    string(APPEND SV_WINDOWS_SOURCES "    ${source_package}\n")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt.in
               ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)

# Each program copied and stripped: the debugging information stays in the
# build; the user gets the program.
set(SV_WINDOWS_PROGRAMS sectorview-cli)
if(TARGET sectorview)
    list(APPEND SV_WINDOWS_PROGRAMS sectorview)
endif()
set(SV_PROGRAM_COPIES)
foreach(program ${SV_WINDOWS_PROGRAMS})
    list(APPEND SV_PROGRAM_COPIES
         COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${SV_WINDOWS_STAGE}/
         COMMAND ${CMAKE_STRIP} ${SV_WINDOWS_STAGE}/$<TARGET_FILE_NAME:${program}>)
endforeach()
add_custom_command(
    OUTPUT ${SV_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SV_WINDOWS_STAGE}/licences
    ${SV_PROGRAM_COPIES}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/README.txt ${SV_WINDOWS_STAGE}/
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/pack-source.sh
            ${SV_WINDOWS_STAGE}/SectorView-${PROJECT_VERSION}-source.tar.gz
            SectorView-${PROJECT_VERSION}/
    ${SV_LICENCE_COPIES}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
            ${CMAKE_COMMAND} -E tar cf ${SV_WINDOWS_ZIP} --format=zip
            SectorView-${PROJECT_VERSION}-win64
    DEPENDS ${SV_WINDOWS_PROGRAMS} ${CMAKE_BINARY_DIR}/README.txt
    COMMENT "Packing ${SV_WINDOWS_ZIP}")
add_custom_target(windows_zip ALL DEPENDS ${SV_WINDOWS_ZIP})

# The tests last: one of them unpacks the zip.
if(BUILD_TESTING)
    add_subdirectory(tests)
endif()
