// Holding a mouse button on a Repeated control presses it again: after the first delay, then at
// every interval, only while the pointer stays on it, and never after the release.
#include "platform/TControlHost.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.h"
#include "platform/headless/HeadlessDesktop.h"

namespace {

using platform::Clock;
using platform::HeadlessDesktop;

// Records every press with its button and where it landed.
class PressRecorder : public TControl {
 public:
  // One press: the button and the point in control pixels.
  struct Press {
    TMouseButton button;
    TPoint at;
    bool operator==(const Press&) const = default;
  };
  void Paint(TCanvas&) override {}
  // Checks that each press, repeated ones too, has the held button in its shift state, then
  // records the press and calls the optional hook.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    EXPECT_TRUE(shift.Contains(button == mbLeft    ? ssLeft
                               : button == mbRight ? ssRight
                                                   : ssMiddle))
        << "a repeated press comes with its button held";
    presses.push_back({button, {x, y}});
    if (OnPress) OnPress();
  }
  std::vector<Press> presses;
  // Lets a test act in the middle of a hold, for example to disable the control after its second
  // press.
  std::function<void()> OnPress;
};

class RepeatTest : public ::testing::Test {
 protected:
  // In form pixels held covers x 10 to 49 and repeats, and plain covers x 100 to 139 and does not.
  RepeatTest() {
    form.SetBounds(100, 50, 200, 80);
    held.SetBounds(10, 10, 40, 20);
    held.Repeated = true;
    plain.SetBounds(100, 10, 40, 20);
    form.Show();
    Clock::Settle();
  }
  ~RepeatTest() override {
    form.Hide();
    Clock::Settle();
  }

  HeadlessDesktop& desktop = HeadlessDesktop::Instance();
  TForm form;
  TControlHost host{form};
  PressRecorder& held = host.Add<PressRecorder>();
  PressRecorder& plain = host.Add<PressRecorder>();
};

TEST_F(RepeatTest, PressRepeatsAfterTheDelayThenAtTheIntervalWhileThePointerStaysOn) {
  // The first press comes at once, without waiting for the delay.
  desktop.MouseDown(form, 20, 15);
  EXPECT_EQ(held.presses.size(), 1u);
  Clock::Advance(TControlHost::kRepeatDelayMs - 1);
  EXPECT_EQ(held.presses.size(), 1u) << "nothing before the first delay";
  Clock::Advance(1);
  EXPECT_EQ(held.presses.size(), 2u);
  Clock::Advance(TControlHost::kRepeatIntervalMs);
  EXPECT_EQ(held.presses.size(), 3u);
  // From form point (20, 15) and held's origin (10, 10) the press lands at control point (10, 5).
  EXPECT_EQ(held.presses.back(), (PressRecorder::Press{mbLeft, {10, 5}}))
      << "at the pointer, in control pixels";

  // Off the control the presses pause; back on, they start over with the first delay.
  desktop.MouseMove(form, 70, 15);
  // Form x 70 lies outside held, so three intervals pass with no press.
  Clock::Advance(3 * TControlHost::kRepeatIntervalMs);
  EXPECT_EQ(held.presses.size(), 3u);
  // Back on held at control point (25 - 10, 20 - 10) = (15, 10).
  desktop.MouseMove(form, 25, 20);
  Clock::Advance(TControlHost::kRepeatDelayMs - 1);
  EXPECT_EQ(held.presses.size(), 3u);
  Clock::Advance(1);
  EXPECT_EQ(held.presses.size(), 4u);
  EXPECT_EQ(held.presses.back().at, (TPoint{15, 10})) << "where the pointer rests now";

  desktop.MouseUp(form, 25, 20);
  Clock::Advance(5 * TControlHost::kRepeatIntervalMs);
  EXPECT_EQ(held.presses.size(), 4u) << "the release ends the repeat";
}

TEST_F(RepeatTest, OnlyRepeatedControlsRepeatAndTheHeldButtonIsTheOneRepeated) {
  desktop.MouseDown(form, 110, 15);
  Clock::Advance(3 * TControlHost::kRepeatDelayMs);
  // Plain gets only its first press, even though the button is held for three delays.
  desktop.MouseUp(form, 110, 15);
  EXPECT_EQ(plain.presses.size(), 1u);

  // The right button repeats as right: one press at once and one after the delay.
  desktop.MouseDown(form, 20, 15, mbRight);
  Clock::Advance(TControlHost::kRepeatDelayMs);
  desktop.MouseUp(form, 20, 15, mbRight);
  EXPECT_EQ(held.presses,
            (std::vector<PressRecorder::Press>{{mbRight, {10, 5}}, {mbRight, {10, 5}}}));
}

TEST_F(RepeatTest, AControlDisabledOrHiddenWhileHeldStopsRepeating) {
  // Runs once disabling and once hiding the control after its second press; the end of the loop
  // restores the control for the next pass.
  for (bool hide : {false, true}) {
    held.presses.clear();
    held.OnPress = [&] {
      // The first press returns early; the press after the delay is the second and triggers the
      // change.
      if (held.presses.size() < 2) return;
      if (hide)
        held.SetVisible(false);
      else
        held.SetEnabled(false);
    };
    desktop.MouseDown(form, 20, 15);
    Clock::Advance(TControlHost::kRepeatDelayMs + 5 * TControlHost::kRepeatIntervalMs);
    desktop.MouseUp(form, 20, 15);
    EXPECT_EQ(held.presses.size(), 2u) << (hide ? "hidden" : "disabled");
    held.OnPress = nullptr;
    held.SetVisible(true);
    held.SetEnabled(true);
  }
}

}  // namespace

namespace {

// Counts how often the pointer left it.
class LeaveCounter : public TControl {
 public:
  // Ignores painting and counts MouseLeave calls.
  void Paint(TCanvas&) override {}
  void MouseLeave() override { ++leaves; }
  int leaves = 0;
};

TEST(ControlHostHideTest, HidingTheFormLeavesTheHoveredControlAndEndsAHeldRepeat) {
  HeadlessDesktop& desktop = HeadlessDesktop::Instance();
  TForm form;
  form.SetBounds(100, 50, 200, 80);
  TControlHost host(form);
  // Hovered covers form x 10 to 49, and held covers x 100 to 139.
  LeaveCounter& hovered = host.Add<LeaveCounter>();
  hovered.SetBounds(10, 10, 40, 20);
  PressRecorder& held = host.Add<PressRecorder>();
  held.SetBounds(100, 10, 40, 20);
  held.Repeated = true;
  form.Show();
  Clock::Settle();

  desktop.MouseMove(form, 20, 15);
  form.Hide();
  EXPECT_EQ(hovered.leaves, 1) << "a dialog shown again must not start with a hovered look";

  form.Show();
  Clock::Settle();
  // Held gets its first press at once; hiding the form must cancel the repeats that would follow.
  desktop.MouseDown(form, 110, 15);
  form.Hide();
  Clock::Advance(TControlHost::kRepeatDelayMs + 3 * TControlHost::kRepeatIntervalMs);
  EXPECT_EQ(held.presses.size(), 1u) << "no presses on a form that is gone";
  desktop.MouseUp(form, 110, 15);
}

}  // namespace
