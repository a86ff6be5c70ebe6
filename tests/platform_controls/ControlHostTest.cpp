/*
 * Tests TControlHost driving TEdit controls on a TForm shown on the HeadlessDesktop. Keys reach
 * the focused control and clicks move the focus, controls paint over the form at their bounds, and
 * a click needs press and release on the same control. The fixture sets the form's OnPaint before
 * the host hooks in, and a separate test checks that destroying the host gives that handler back.
 */
#include "platform/TControlHost.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/TEdit.h"
#include "platform/TBitmap.h"
#include "platform/headless/HeadlessDesktop.h"

namespace {

using platform::Clock;
using platform::HeadlessDesktop;

class ControlHostTest : public ::testing::Test {
 protected:
  // In form pixels first covers x 10 to 89 and second covers x 110 to 189, both at y 10 to 29.
  ControlHostTest() {
    form.SetBounds(100, 50, 200, 80);
    first.SetBounds(10, 10, 80, 20);
    first.Color = RGB(255, 0, 0);
    second.SetBounds(110, 10, 80, 20);
    second.Color = RGB(0, 255, 0);
  }
  ~ControlHostTest() override { form.Hide(); }

  // Each UTF-16 unit goes to the desktop as one KeyPress, and Settle runs whatever the keys
  // queued.
  void Type(const std::u16string& text) {
    for (char16_t c : text) desktop.KeyPress(c);
    Clock::Settle();
  }

  HeadlessDesktop& desktop = HeadlessDesktop::Instance();
  TForm form;
  // The form's own handler, set before the host hooks in.
  bool formHandlerSet = (
      form.OnPaint = [this](TObject*) { ++formPaints; }, true);
  TControlHost host{form};
  TEdit& first = host.Add<TEdit>();
  TEdit& second = host.Add<TEdit>();
  int formPaints = 0;
};

TEST_F(ControlHostTest, KeysGoToTheFocusedControlAndAClickMovesTheFocus) {
  form.Show();
  Clock::Settle();
  Type(u"ab");
  EXPECT_EQ(first.Text(), u"ab") << "the first control that takes focus has it";

  // Point (120, 15) falls inside second.
  desktop.MouseDown(form, 120, 15);
  desktop.MouseUp(form, 120, 15);
  Type(u"c");
  EXPECT_EQ(second.Text(), u"c");
  EXPECT_EQ(first.Text(), u"ab");

  second.SetEnabled(false);
  Type(u"d");
  EXPECT_EQ(second.Text(), u"c") << "a disabled control gives up the focus";
}

TEST_F(ControlHostTest, ControlsPaintAfterTheFormAtTheirBounds) {
  form.Color = RGB(9, 9, 9);
  form.Show();
  Clock::Settle();
  EXPECT_GE(formPaints, 1) << "the form's own OnPaint still runs";
  const TBitmap* frame = desktop.LastFrame(form);
  ASSERT_NE(frame, nullptr);
  // Each pixel takes four bytes; byte 2 is read as red and byte 1 as green.
  auto red = [&](int x, int y) { return const_cast<TBitmap*>(frame)->ScanLine(y)[x * 4 + 2]; };
  auto green = [&](int x, int y) { return const_cast<TBitmap*>(frame)->ScanLine(y)[x * 4 + 1]; };
  EXPECT_EQ(red(50, 25), 255) << "inside the first field";
  EXPECT_EQ(green(150, 25), 255) << "inside the second field";
  // Point (5, 5) is outside both fields, so it shows the form colour 9.
  EXPECT_EQ(red(5, 5), 9) << "outside every control";

  second.SetVisible(false);
  Clock::Settle();
  frame = desktop.LastFrame(form);
  EXPECT_EQ(green(150, 25), 9) << "a hidden control is not painted";
}

TEST_F(ControlHostTest, ClickFiresOnlyForPressAndReleaseOnTheSameControl) {
  int clicks = 0;
  first.OnClick = [&](TObject*) { ++clicks; };
  form.Show();
  Clock::Settle();
  desktop.MouseDown(form, 20, 15);
  desktop.MouseUp(form, 20, 15);
  EXPECT_EQ(clicks, 1);
  desktop.MouseDown(form, 20, 15);
  // The press lands on first, but the release at x 150 lands on second.
  desktop.MouseUp(form, 150, 15);
  EXPECT_EQ(clicks, 1) << "released outside";
}

}  // namespace

namespace {

TEST(ControlHostLifetimeTest, AHostGoneGivesTheFormItsOwnHandlersBack) {
  TForm form;
  int paints = 0;
  form.OnPaint = [&](TObject*) { ++paints; };
  {
    TControlHost host(form);
    host.Add<TEdit>();
  }
  // Calling the handler directly shows which handler the form holds after the host is gone.
  form.OnPaint(&form);  // would reach the dead host if it were still hooked
  EXPECT_EQ(paints, 1);
}

}  // namespace
