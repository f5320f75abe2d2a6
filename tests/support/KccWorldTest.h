#pragma once
// The motor's shared world (Ketterbol.Kcc's testing target) as a GoogleTest fixture.
#include <gtest/gtest.h>

#include <Ketterbol/Kcc/Testing/KccWorld.h>

namespace TestSupport {

class KccWorldTest : public ::testing::Test, public Ketterbol::Kcc::Testing::KccWorld {};

}  // namespace TestSupport
