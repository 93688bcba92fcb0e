# The unit tests that hold on Windows too, built with mingw-w64 and run by
# ctest through wine: the core, the structures, the command line in-process,
# the fault wrapper, the code pages and the Win32 backend over image files.
# What needs Linux (sysfs, udev, udisks2, FUSE, loop devices, libblkid,
# iconv and the tools that make the test disks) stays in the Linux build.
add_library(sv_test_support STATIC support/fake_device_api.cpp)
target_link_libraries(sv_test_support PUBLIC sv_platform)

add_executable(platform_tests
    platform/device_contract_test.cpp
    platform/faulty_device_api_test.cpp
    platform/code_page_test.cpp
    platform/image_control_replies_test.cpp
    platform/disk_control_replies_test.cpp
    platform/drive_problems_test.cpp
    platform/read_only_open_test.cpp
    platform/rescue_map_test.cpp
    platform/drive_numbers_test.cpp
    platform/win32_device_api_test.cpp
    platform/win32_device_change_test.cpp
    platform/win32_elevation_test.cpp
    platform/win32_replayed_disk_test.cpp)
target_link_libraries(platform_tests PRIVATE sv_platform sv_test_support GTest::gmock GTest::gtest_main)
gtest_discover_tests(platform_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

# Whether a container's library answers, or the build refuses every container.
if(SECTORVIEW_LIBYAL_PREFIX)
    target_compile_definitions(platform_tests PRIVATE SECTORVIEW_READS_CONTAINERS=1)
endif()

add_executable(disk_tests
    disk/chs_test.cpp
    disk/number_text_test.cpp
    disk/drive_probe_test.cpp
    disk/sector_reader_test.cpp
    disk/hex_row_test.cpp
    disk/boot_signature_scan_test.cpp
    disk/background_scan_test.cpp
    disk/latest_sector_read_test.cpp
    disk/scan_progress_test.cpp
    disk/result_line_test.cpp
    disk/faulty_core_test.cpp
    disk/selected_drive_test.cpp
    disk/typed_sector_address_test.cpp
    disk/find_pattern_test.cpp
    disk/exact_search_test.cpp
    disk/drive_find_test.cpp)
target_link_libraries(disk_tests PRIVATE sv_disk sv_test_support GTest::gmock GTest::gtest_main)
gtest_discover_tests(disk_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

add_executable(structure_words_tests structures/words_test.cpp)
target_link_libraries(structure_words_tests PRIVATE sv_structure_model GTest::gtest_main)
gtest_discover_tests(structure_words_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

add_executable(golden_words_tests structures/golden_words_test.cpp)
target_link_libraries(golden_words_tests PRIVATE sv_cli sv_test_support GTest::gtest_main)
target_include_directories(golden_words_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(golden_words_tests PRIVATE
    GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/structures/golden")
gtest_discover_tests(golden_words_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

add_executable(partition_table_tests
    structures/partition_tables_test.cpp structures/partition_map_test.cpp)
target_link_libraries(partition_table_tests PRIVATE sv_structures GTest::gmock GTest::gtest_main)
gtest_discover_tests(partition_table_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

add_executable(cli_tests cli/cli_test.cpp cli/press_ctrl_c.cpp cli/shown_text_test.cpp
    cli/win32_text_sink_test.cpp cli/win32_cli_test.cpp)
target_link_libraries(cli_tests PRIVATE sv_cli sv_test_support sv_version GTest::gmock GTest::gtest_main)
gtest_discover_tests(cli_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
if(NOT TARGET sv_files)
    target_compile_definitions(cli_tests PRIVATE SECTORVIEW_READS_NO_FILE_SYSTEMS=1)
endif()

# With The Sleuth Kit: the files layer's edges over drives held in memory.
# The volumes filled by mkfs, mtools, ntfs-3g, FUSE and loop devices, and
# compared with those tools' answers, stay in the Linux build.
if(TARGET sv_files)
    add_executable(files_tests files/drive_files_edges_test.cpp files/name_table_test.cpp)
    target_link_libraries(files_tests PRIVATE sv_files GTest::gtest_main)
    target_include_directories(files_tests PRIVATE ${CMAKE_SOURCE_DIR})
    gtest_discover_tests(files_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endif()

# With the static Qt: the widgets', the main, search and find windows' tests,
# and with The Sleuth Kit the inspection windows', offscreen. Those that read
# over AT-SPI, watch udev or go through the disk service stay in the Linux
# build; so do those of tests/inspect that need the disks Linux tools make
# (see there).
if(SECTORVIEW_QT_PREFIX)
    add_library(sv_test_support_qt STATIC support/recording_app_service.cpp)
    target_link_libraries(sv_test_support_qt PUBLIC sv_widgets sv_test_support)
    include(support/qt_gtest.cmake)
    add_subdirectory(widgets)
    add_subdirectory(browser)
    add_subdirectory(search)
    add_subdirectory(find)
    if(TARGET sv_inspect)
        add_subdirectory(inspect)
    endif()
    # The window's hot plug from the device-change broadcast; the window's
    # Windows wiring is compiled here too.
    qt_gtest(win32_app_tests
        SOURCES
            app/win32_hot_plug_test.cpp
            ${CMAKE_SOURCE_DIR}/app/hot_plug.cpp
            ${CMAKE_SOURCE_DIR}/app/win32_drive_watch.cpp
            ${CMAKE_SOURCE_DIR}/app/win32_window_host.cpp
        LIBS sv_browser)
endif()

# The zip as a user gets it: unpacked into a fresh wine prefix with nothing
# else installed, both programs answer.
add_test(NAME windows_zip_runs_in_a_fresh_prefix
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows_zip_test.sh
                 ${SV_WINDOWS_ZIP} ${PROJECT_VERSION})
set_tests_properties(windows_zip_runs_in_a_fresh_prefix PROPERTIES SKIP_RETURN_CODE 77)

# The window program on a real X display under wine: its caption, and each
# shortcut opening its window (skipped without Xvfb, xdotool or wine).
if(TARGET sectorview)
    add_test(NAME windows_window_opens_on_x
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/windows_window_test.sh
                     $<TARGET_FILE:sectorview> ${SAMPLE_DISK})
    set_tests_properties(windows_window_opens_on_x PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()

# The command line itself under wine, on an image with a Chinese name: the
# name through the ANSI code page, on a console and as a mapfile's name.
foreach(case code_page console map)
    add_test(NAME cli_windows_names_${case}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/windows_names_test.sh
                     $<TARGET_FILE:sectorview-cli> ${CMAKE_BINARY_DIR}/sample-disk.img ${case})
    set_tests_properties(cli_windows_names_${case} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
