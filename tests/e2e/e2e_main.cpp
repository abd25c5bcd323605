#include <gtest/gtest.h>

#include "platform.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the cases, as CTest does to run each on its own, needs no program to test.
  if (!testing::GTEST_FLAG(list_tests)) e2e::ConfigurePlatform(argc, argv);
  return RUN_ALL_TESTS();
}
