add_executable(response_lists_tests ${CMAKE_CURRENT_LIST_DIR}/ResponseListsTest.cpp)
target_link_libraries(response_lists_tests PRIVATE dadudez_web GTest::gtest_main)
gtest_discover_tests(response_lists_tests DISCOVERY_TIMEOUT 60)

# What the Windows client's own HTTP layer is made of, with no network: the answer's framing,
# the URL and request bytes, the proxy settings' rules.
add_executable(http_parts_tests ${CMAKE_CURRENT_LIST_DIR}/HttpAnswerReaderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpsTargetTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ProxyRuleTest.cpp)
target_link_libraries(http_parts_tests PRIVATE dadudez_web GTest::gtest_main)
gtest_discover_tests(http_parts_tests DISCOVERY_TIMEOUT 60)
