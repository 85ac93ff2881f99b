# The exchange against service-sim on loopback, over real TLS with certificates made at
# test time.
add_executable(web_exchange_tests
  RawScript.cpp
  RawTlsServer.cpp
  posix/WebTestRig.cpp
  WebExchangeTest.cpp
  WebHardeningTest.cpp
  WebTestMain.cpp
  WebTestSupport.cpp
  WebTicketListPageTest.cpp
  WebTransportTest.cpp
  WebUnreachableTest.cpp
  WebUrlsTest.cpp
)
target_include_directories(web_exchange_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/posix)
target_link_libraries(web_exchange_tests PRIVATE dadudez_web service_sim OpenSSL::SSL GTest::gtest)
set_target_properties(web_exchange_tests PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_compile_definitions(web_exchange_tests PRIVATE
  PERMISSIVE_OPENSSL_CONF="${CMAKE_CURRENT_SOURCE_DIR}/permissive-openssl.cnf")
# A proxy from the environment must not stand between the tests and the loopback service
# (libcurl reads the lower-case no_proxy first; a second variable here would not arrive:
# the properties of discovered tests are split at ";").
gtest_discover_tests(web_exchange_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "no_proxy=localhost,127.0.0.1,.invalid"
             TIMEOUT 120)

# The simulator's program as the demo starts it: its help, and a refusal of bad arguments.
add_test(NAME ServiceSimProgram.help COMMAND service-sim --help)
add_test(NAME ServiceSimProgram.refusesMissingArguments COMMAND service-sim --port 0)
add_test(NAME ServiceSimProgram.refusesBadScope
  COMMAND service-sim --port 0 --data . --cert c --key k --status x:1=500)
set_tests_properties(ServiceSimProgram.refusesMissingArguments ServiceSimProgram.refusesBadScope
  PROPERTIES WILL_FAIL TRUE)

# Runs the Windows build's web tests under Wine against simulators in its own process (see
# windows.cmake).
add_executable(wine_web_driver WineWebDriver.cpp RawScript.cpp RawTlsServer.cpp WebTestSupport.cpp)
target_link_libraries(wine_web_driver PRIVATE dadudez_web service_sim OpenSSL::SSL GTest::gtest)
set_target_properties(wine_web_driver PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
