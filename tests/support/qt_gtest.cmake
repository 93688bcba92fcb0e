# qt_gtest(NAME SOURCES... LIBS ...): a GoogleTest program over a real Qt
# application object, run offscreen (its main picks offscreen when no
# platform is asked for, since wine hands no QT_* variable on).
function(qt_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/support/qt_test_main.cpp ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} sv_test_support_qt Qt6::Test GTest::gmock)
    if(WIN32)
        # A static Qt links only the platform plugins it is told to: the one
        # the tests run on, and the real window's.
        qt_import_plugins(${name} INCLUDE Qt6::QOffscreenIntegrationPlugin
                          Qt6::QWindowsIntegrationPlugin)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             PROPERTIES ${ARG_PROPERTIES})
    else()
        gtest_discover_tests(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
                                                ${ARG_PROPERTIES})
    endif()
endfunction()
