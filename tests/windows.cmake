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
    platform/drive_problems_test.cpp
    platform/read_only_open_test.cpp
    platform/rescue_map_test.cpp
    platform/drive_numbers_test.cpp
    platform/win32_device_api_test.cpp
    platform/win32_device_change_test.cpp
    platform/win32_elevation_test.cpp)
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

add_executable(cli_tests cli/cli_test.cpp cli/shown_text_test.cpp)
target_link_libraries(cli_tests PRIVATE sv_cli sv_test_support sv_version GTest::gmock GTest::gtest_main)
gtest_discover_tests(cli_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

# With the static Qt: the widgets', the main window's and the search
# window's tests, offscreen. Those that read over AT-SPI, watch udev or go
# through the disk service stay in the Linux build.
if(SECTORVIEW_QT_PREFIX)
    add_library(sv_test_support_qt STATIC support/recording_app_service.cpp)
    target_link_libraries(sv_test_support_qt PUBLIC sv_widgets sv_test_support)
    include(support/qt_gtest.cmake)
    add_subdirectory(widgets)
    add_subdirectory(browser)
    add_subdirectory(search)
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
