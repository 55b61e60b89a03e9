// A hand-built context over the shipped data file's image, with the
// evaluator's stack ready, for tests that ask the real model's conditions.
#pragma once

#include "constraint_fixture.h"
#include "constraint_image.h"

namespace vorntest {

class ShippedModelTest : public ConstraintTest {
 protected:
  void SetUp() override {
    ConstraintTest::SetUp();
    ASSERT_EQ(MdEvalStackInit(ctx), 0);
    image_.BuildShipped();
    ASSERT_NE(image_.image, nullptr);
    ctx->image = image_.image;
  }
  void TearDown() override {
    ctx->image = nullptr;
    ConstraintTest::TearDown();
  }
  TestImage image_;
};

}  // namespace vorntest
