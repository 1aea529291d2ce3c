#include <gtest/gtest.h>

#include "brumelin.h"

TEST(Context, FreshContextHasNoError) {
  EngineContext* ctx = brumelin_create_context();
  ASSERT_NE(ctx, nullptr);
  EXPECT_STREQ(brumelin_last_error(ctx), "");
  brumelin_destroy_context(ctx);
}
