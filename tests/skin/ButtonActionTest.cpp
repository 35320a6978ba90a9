// Skinned buttons as action clients: the action's state shows on the button, a real click
// runs the action once, and an action that goes disabled stops the clicks.
#include "platform/vcl/ActnList.h"
#include "src/controls/uKwSkinButton.h"
#include "src/controls/uKwSkinColorButton.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

class ButtonAction : public VclTest {
 public:
  void TearDown() override {
    VclTest::TearDown();
    FreeKwSkinResManager();
  }
};

template <typename T>
void ActionDrivesButton(ButtonAction& Fx) {
  TForm* f = Fx.MakeForm();
  auto* act = new TAction(f);
  act->SetCaption("&Run");
  int executed = 0;
  act->SetOnExecute([&](TObject*) { ++executed; });
  auto* b = Fx.template Make<T>(f, {20, 20, 120, 50});
  b->SetAction(act);
  Fx.Run();
  EXPECT_EQ(b->GetCaption(), "&Run");

  Fx.Drv.Click(Fx.Center(b));
  Fx.Run();
  EXPECT_EQ(executed, 1);

  act->SetCaption("Stop");
  act->SetEnabled(false);
  Fx.Run();
  EXPECT_EQ(b->GetCaption(), "Stop");
  EXPECT_FALSE(b->GetEnabled());
  Fx.Drv.Click(Fx.Center(b));
  Fx.Run();
  EXPECT_EQ(executed, 1);
}

TEST_F(ButtonAction, SkinButtonFollowsItsAction) { ActionDrivesButton<TKwSkinButton>(*this); }
TEST_F(ButtonAction, ColorButtonFollowsItsAction) { ActionDrivesButton<TKwSkinColorButton>(*this); }

}  // namespace
}  // namespace kw::test
