// Delayed steps that fall due after the app went: the modules that scheduled them are gone, so the
// steps must find that out by themselves and touch nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "account/change_password.hpp"
#include "account/login.hpp"
#include "base/App.hpp"
#include "marco/navegacion.hpp"
#include "tests/support/engine_fixture.hpp"

namespace velmora {
namespace {

struct LateStep {
  const char* name;
  std::function<void(App&)> schedule;
  engine::Millis due;
};

class AppGoneTest : public enginetest::EngineFixture, public ::testing::WithParamInterface<LateStep> {};

TEST_P(AppGoneTest, AStepDueAfterTheAppWentDoesNothing) {
  auto app = std::make_unique<App>(e());
  GetParam().schedule(*app);
  app.reset();
  // Under the address sanitizer a step that still reached its module would be a use after free.
  advance(GetParam().due + 100);
  SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AppGoneTest,
    ::testing::Values(LateStep{"BarReEnable", [](App& app) { app.navegacion->add_Event(); }, 50},
                      LateStep{"LoginReEnable",
                               [](App& app) {
                                 app.login->main();
                                 app.login->remove_Event();
                                 app.login->add_Event();
                               },
                               10},
                      LateStep{"PasswordChangeReEnable", [](App& app) { app.c_password->main(); }, 150}),
    [](const ::testing::TestParamInfo<LateStep>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
