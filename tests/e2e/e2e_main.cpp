/*
 * Configures the platform from the command line, then runs the tests.
 */
#include <gtest/gtest.h>

#include "platform.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already taken its own flags out of argv.
  e2e::ConfigurePlatform(argc, argv);
  return RUN_ALL_TESTS();
}
