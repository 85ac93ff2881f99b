# The list helpers, and the exchange's tables against service-sim and the raw TLS servers,
# the same as on Linux. The servers run on Linux beside Wine: wine_web_driver, from the
# Linux build in DADUDEZ_HOST_BUILD, starts them (see win/WebTestSim.h).
add_executable(response_lists_tests ResponseListsTest.cpp)
target_link_libraries(response_lists_tests PRIVATE dadudez_web GTest::gtest_main)
add_wine_test(response_lists_tests)
add_executable(http_parts_tests HttpAnswerReaderTest.cpp HttpsTargetTest.cpp ProxyRuleTest.cpp)
target_link_libraries(http_parts_tests PRIVATE dadudez_web GTest::gtest_main)
add_wine_test(http_parts_tests)

set(sim_dir ${PROJECT_SOURCE_DIR}/tools/service-sim)
add_executable(web_exchange_tests
  RawScript.cpp
  WebExchangeTest.cpp
  WebHardeningTest.cpp
  WebTransportTest.cpp
  WebUnreachableTest.cpp
  WebUrlsTest.cpp
  win/WebTestMainWin.cpp
  win/WebTestRig.cpp
  win/WebTransportWinTest.cpp
  ${sim_dir}/QueryParser.cpp
  ${sim_dir}/SimControl.cpp
  ${sim_dir}/SimEndpoints.cpp
)
target_include_directories(web_exchange_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} win ${sim_dir})
target_link_libraries(web_exchange_tests PRIVATE dadudez_web GTest::gtest ws2_32 psapi crypt32)
add_test(NAME web_exchange_tests
  COMMAND ${DADUDEZ_HOST_BUILD}/tests/web/wine_web_driver
          ${PROJECT_SOURCE_DIR}/tests/windows/wine-run ${DADUDEZ_WINE_STATE} ${DADUDEZ_WINE}
          $<TARGET_FILE:web_exchange_tests>)
# One of them sets a proxy in the prefix's user settings for a while: the two never run at
# once.
set_tests_properties(web_exchange_tests PROPERTIES FIXTURES_REQUIRED WinePrefix TIMEOUT 600
                     RESOURCE_LOCK WinePrefixInternetSettings)
# The same program once more, with the test CA in the prefix's Root store: what the shipped
# program trusts with no file named.
add_test(NAME web_root_store_tests
  COMMAND ${DADUDEZ_HOST_BUILD}/tests/web/wine_web_driver --add-root $<TARGET_FILE:add_root_certificate>
          ${PROJECT_SOURCE_DIR}/tests/windows/wine-run ${DADUDEZ_WINE_STATE} ${DADUDEZ_WINE}
          $<TARGET_FILE:web_exchange_tests> --gtest_filter=WebTransportWin.rootsOfTheWindowsStore*)
set_tests_properties(web_root_store_tests PROPERTIES FIXTURES_REQUIRED WinePrefix TIMEOUT 300
                     RESOURCE_LOCK WinePrefixInternetSettings)
