# The list helpers, and the exchange's table of tests against service-sim, on the WinINet
# client. The simulators run on Linux beside Wine: wine_web_driver, from the Linux build in
# DADUDEZ_HOST_BUILD, starts them and puts their CA in the prefix's Root store through
# add_root_certificate.exe before it runs the tests.
add_executable(response_lists_tests ResponseListsTest.cpp)
target_link_libraries(response_lists_tests PRIVATE dadudez_web GTest::gtest_main)
add_wine_test(response_lists_tests)

set(sim_dir ${PROJECT_SOURCE_DIR}/tools/service-sim)
add_executable(web_exchange_tests
  WebExchangeTest.cpp
  win/WebTestMainWin.cpp
  WebUnreachableTest.cpp
  WebUrlsTest.cpp
  win/RemoteSim.cpp
  win/WebTransportWinTest.cpp
  ${sim_dir}/QueryParser.cpp
  ${sim_dir}/SimControl.cpp
  ${sim_dir}/SimEndpoints.cpp
)
target_include_directories(web_exchange_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} win ${sim_dir})
target_link_libraries(web_exchange_tests PRIVATE dadudez_web GTest::gtest ws2_32)
add_test(NAME web_exchange_tests
  COMMAND ${DADUDEZ_HOST_BUILD}/tests/web/wine_web_driver
          ${PROJECT_SOURCE_DIR}/tests/windows/wine-run ${DADUDEZ_WINE_STATE} ${DADUDEZ_WINE}
          $<TARGET_FILE:add_root_certificate> $<TARGET_FILE:web_exchange_tests>)
set_tests_properties(web_exchange_tests PROPERTIES FIXTURES_REQUIRED WinePrefix TIMEOUT 600)
