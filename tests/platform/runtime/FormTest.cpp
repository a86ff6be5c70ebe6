/*
 * Exercises TForm against HeadlessDesktop: painting, layered frames with constant and per-pixel
 * alpha, mouse routing and capture, window dragging, minimizing and modal dialogs. Tests act
 * through the desktop's MouseDown, MouseMove, MouseUp and KeyDown as a user would. They read back
 * what a form showed through LastFrame. MouseRecorder turns each mouse event into a line of text,
 * so the sequence a form received can be compared as one list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VirtualTimeTest.h"
#include "platform/EventLoop.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TForm.h"
#include "platform/headless/HeadlessDesktop.h"

using platform::Clock;
using platform::EventLoop;
using platform::HeadlessDesktop;

namespace {

// A premultiplied 32-bit frame, opaque grey except a transparent 2 x 2 top-left corner.
std::unique_ptr<TBitmap> FrameWithClearCorner(int width, int height) {
  // Each pixel is four bytes in B, G, R, A order. The corner is all zero and therefore fully
  // transparent. The rest is 0x80 grey at alpha 0xFF, which is already premultiplied because the
  // alpha is full.
  auto frame = std::make_unique<TBitmap>(width, height, pf32bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = frame->ScanLine(y) + x * 4;
      const bool corner = x < 2 && y < 2;
      p[0] = p[1] = p[2] = corner ? 0 : 0x80;
      p[3] = corner ? 0 : 0xFF;
    }
  return frame;
}

// The fields follow the order the case tables below use: whether a constant alpha applies, its
// value, and whether per-pixel alpha is used. Here the constant is full, so only the frame's own
// alpha shapes the window.
const TLayeredFrameSettings kPerPixel{true, 255, true};

// Records every mouse event of a form as text, in client coordinates.
struct MouseRecorder {
  std::vector<std::string> events;
  // Only left and right are reported, L before R. No buttons gives an empty string, which leaves
  // two spaces in a line such as "move  5,6".
  static std::string Buttons(TShiftState shift) {
    std::string held;
    if (shift.Contains(ssLeft)) held += "L";
    if (shift.Contains(ssRight)) held += "R";
    return held;
  }
  void Attach(TForm& form) {
    form.OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
      // std::to_string prints the button's numeric value, so mbLeft appears as 0 and mbRight as 1
      // in the expected lines.
      events.push_back("down " + std::to_string(b) + " " + Buttons(s) + " " + std::to_string(x) +
                       "," + std::to_string(y));
    };
    form.OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
      events.push_back("up " + std::to_string(b) + " " + Buttons(s) + " " + std::to_string(x) +
                       "," + std::to_string(y));
    };
    form.OnMouseMove = [this](TObject*, TShiftState s, int x, int y) {
      events.push_back("move " + Buttons(s) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    form.OnMouseLeave = [this](TObject*) { events.push_back("leave"); };
  }
  // Returns what was recorded and empties the list, so each check sees only the events since the
  // previous one.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

class FormTest : public VirtualTimeTest {
 protected:
  // The pointer is moved to 1900,1000 first, so no window gets an enter or move from wherever an
  // earlier test left it.
  void SetUp() override {
    VirtualTimeTest::SetUp();
    // Park the pointer away from every window used here.
    desktop.MouseMove(1900, 1000);
  }
  HeadlessDesktop& desktop = HeadlessDesktop::Instance();
};

TEST_F(FormTest, RepaintRequestsMergeIntoOnePaintPerTurn) {
  TForm form;
  int paints = 0;
  bool invalidateWhilePainting = false;
  form.OnPaint = [&](TObject*) {
    ++paints;
    if (invalidateWhilePainting) {
      invalidateWhilePainting = false;
      form.Invalidate();  // asks for the next turn, does not recurse
      EXPECT_EQ(paints, 2);
    }
  };
  // A hidden form's Invalidate paints nothing.
  form.Invalidate();
  EXPECT_EQ(paints, 0) << "hidden forms and queued repaints do not paint at once";
  form.Show();
  form.Invalidate();
  form.Invalidate();
  Clock::Settle();
  // Two Invalidate calls made before the loop ran merge into a single paint.
  EXPECT_EQ(paints, 1);

  invalidateWhilePainting = true;
  form.Invalidate();
  // An Invalidate from inside OnPaint queues a new paint instead of painting at once. One pass
  // therefore paints once (2), and the next pass paints the requested repeat (3).
  EventLoop::Main().ProcessPending();
  EXPECT_EQ(paints, 2);
  EventLoop::Main().ProcessPending();
  EXPECT_EQ(paints, 3);
}

TEST_F(FormTest, NonLayeredFormShowsWhatOnPaintDrewOnItsCanvas) {
  TForm form;
  form.SetBounds(10, 20, 6, 4);
  form.Color = RGB(1, 2, 3);
  form.OnPaint = [&](TObject*) {
    form.Canvas().Brush().Color = clWhite;
    form.Canvas().FillRect(Rect(0, 0, 1, 1));
  };
  form.Show();
  Clock::Settle();
  const TBitmap* shown = desktop.LastFrame(form);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->Width(), 6);
  ASSERT_EQ(shown->Height(), 4);
  // The top-left pixel was filled white, so its blue byte is 255.
  EXPECT_EQ(shown->ScanLine(0)[0], 255) << "what OnPaint drew";
  // The bottom-right pixel was not drawn by OnPaint, so it shows the form's Color. It is stored as
  // B, G, R, giving 3, 2, 1, with alpha 255.
  const std::uint8_t* pixel = shown->ScanLine(3) + 5 * 4;
  EXPECT_EQ(pixel[0], 3);  // blue
  EXPECT_EQ(pixel[1], 2);
  EXPECT_EQ(pixel[2], 1);
  EXPECT_EQ(pixel[3], 255);
}

TEST_F(FormTest, LayeredFrameSetsSizeKeepsPositionAndDecidesLayering) {
  struct Case {
    const char* name;
    TPixelFormat format;
    TLayeredFrameSettings settings;
    bool layered;
  };
  // A frame is layered when it has a constant alpha, or per-pixel alpha on a 32-bit frame. A
  // 24-bit frame with per-pixel alpha only stays unlayered, and so does a frame that asks for
  // neither.
  const Case cases[] = {
      {"32-bit, per-pixel", pf32bit, {false, 255, true}, true},
      {"32-bit, constant only", pf32bit, {true, 128, false}, true},
      {"24-bit, constant alpha", pf24bit, {true, 255, true}, true},
      {"24-bit, per-pixel only", pf24bit, {false, 255, true}, false},
      {"32-bit, nothing asked", pf32bit, {false, 255, false}, false},
  };
  for (const Case& c : cases) {
    TForm form;
    form.SetBounds(300, 200, 50, 50);
    form.Show();
    TBitmap frame(7, 5, c.format);
    form.UpdateLayeredFrame(frame, c.settings);
    EXPECT_EQ(form.IsLayered(), c.layered) << c.name;
    if (c.layered) {
      // The window takes the frame's 7 x 5 size but keeps its 300,200 position.
      EXPECT_EQ(form.BoundsRect(), Bounds(300, 200, 7, 5)) << c.name;
      ASSERT_NE(desktop.LastFrame(form), nullptr) << c.name;
      EXPECT_EQ(desktop.LastFrame(form)->Width(), 7) << c.name;
    }
  }
}

TEST_F(FormTest, ConstantAlphaScalesWhatTheWindowShowsAndTakes) {
  TForm form;
  int presses = 0;
  form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
  form.SetBounds(100, 100, 10, 10);
  form.Show();
  const auto frame = FrameWithClearCorner(4, 4);

  form.UpdateLayeredFrame(*frame, {true, 128, true});
  // At the bottom-right, the 0x80 grey at 0xFF alpha is scaled by 128 out of 255: 0x80 becomes
  // 0x40 and 0xFF becomes 0x80.
  const std::uint8_t* shown = desktop.LastFrame(form)->ScanLine(3) + 3 * 4;
  EXPECT_EQ((std::vector<int>{shown[0], shown[1], shown[2], shown[3]}),
            (std::vector<int>{0x40, 0x40, 0x40, 0x80}))
      << "half the per-pixel opacity, premultiplied";

  // Without per-pixel alpha the frame counts as opaque, corner included.
  form.UpdateLayeredFrame(*frame, {true, 255, false});
  // With per-pixel alpha off, even the clear corner shows alpha 255, so the press at 100,100
  // reaches the form.
  EXPECT_EQ(desktop.LastFrame(form)->ScanLine(0)[3], 255);
  desktop.MouseDown(100, 100);
  desktop.MouseUp(100, 100);
  EXPECT_EQ(presses, 1);

  // Fully faded: nothing of the window takes a press.
  form.UpdateLayeredFrame(*frame, {true, 0, true});
  // A constant alpha of 0 makes even the opaque pixel at 103,103 ignore the press, so the count
  // stays at 1.
  desktop.MouseDown(103, 103);
  desktop.MouseUp(103, 103);
  EXPECT_EQ(presses, 1);
}

TEST_F(FormTest, TransparentPixelsLetPressesThroughAndCaptureKeepsThePointer) {
  TForm form;
  MouseRecorder mouse;
  mouse.Attach(form);
  form.SetBounds(100, 100, 10, 10);
  form.Show();
  form.UpdateLayeredFrame(*FrameWithClearCorner(10, 10), kPerPixel);

  desktop.MouseDown(100, 100);  // transparent corner: the desktop gets it
  desktop.MouseUp(100, 100);
  // Moving the pointer away again means the next move, to 105,106, arrives as an entry into the
  // form.
  desktop.MouseMove(1900, 1000);
  EXPECT_TRUE(mouse.Take().empty());

  // The first move onto an opaque pixel arrives with no buttons held; the press at the same point
  // then captures the pointer.
  desktop.MouseMove(105, 106);
  desktop.MouseDown(105, 106);
  desktop.MouseMove(150, 90);  // outside, still captured
  desktop.MouseUp(150, 90);
  desktop.MouseMove(160, 90);  // released: no longer ours
  // While captured, client coordinates can go negative or past the size: 150,90 is 50,-10 in the
  // form. After the release, the next move lands outside, so the form gets a leave, not a move.
  EXPECT_EQ(mouse.Take(), (std::vector<std::string>{"move  5,6", "down 0 L 5,6", "move L 50,-10",
                                                    "up 0  50,-10", "leave"}));

  // A right press outside any window reaches nobody, and a press moves the pointer first.
  desktop.MouseDown(500, 500, mbRight);
  desktop.MouseUp(500, 500, mbRight);
  // This overload takes client coordinates and moves the pointer before pressing, so "move  3,4"
  // comes before the press.
  desktop.MouseDown(form, 3, 4, mbRight);
  EXPECT_EQ(mouse.Take(), (std::vector<std::string>{"move  3,4", "down 1 R 3,4"}));
  desktop.MouseUp(form, 3, 4, mbRight);
}

TEST_F(FormTest, WindowDragFollowsThePointerAndTakesTheRelease) {
  TForm form;
  MouseRecorder mouse;
  mouse.Attach(form);
  form.SetBounds(100, 100, 10, 10);
  form.Show();
  form.UpdateLayeredFrame(*FrameWithClearCorner(10, 10), kPerPixel);
  auto record = form.OnMouseDown;
  // The press is wrapped, so the recorder still logs it before a left press starts a window drag.
  form.OnMouseDown = [&](TObject* sender, TMouseButton b, TShiftState s, int x, int y) {
    record(sender, b, s, x, y);
    if (b == mbLeft) form.BeginWindowDrag();
  };

  desktop.MouseDown(105, 105);
  desktop.MouseMove(130, 140);
  desktop.MouseMove(155, 125);
  desktop.MouseUp(155, 125);
  // The window follows the pointer: from 105,105 to 155,125 is +50,+20, so left goes from 100 to
  // 150 and top from 100 to 120. The drag consumes the moves and the release, so only the first
  // move and the press are recorded.
  EXPECT_EQ(form.BoundsRect(), Bounds(150, 120, 10, 10));
  EXPECT_EQ(mouse.Take(), (std::vector<std::string>{"move  5,5", "down 0 L 5,5"}));

  // A repaint keeps the new place; the next press is an ordinary one.
  form.UpdateLayeredFrame(*FrameWithClearCorner(10, 10), kPerPixel);
  // A new layered frame keeps the dragged position instead of returning to 100,100.
  EXPECT_EQ(form.Left(), 150);
  desktop.MouseDown(152, 122, mbRight);
  desktop.MouseUp(152, 122, mbRight);
  // 152,122 is 2,2 in the moved form, and the release now reaches OnMouseUp because no drag is
  // running.
  EXPECT_EQ(mouse.Take(), (std::vector<std::string>{"move  2,2", "down 1 R 2,2", "up 1  2,2"}));
}

TEST_F(FormTest, MinimizedWindowTakesNoInputUntilBroughtToFront) {
  TForm form;
  MouseRecorder mouse;
  mouse.Attach(form);
  form.SetBounds(100, 100, 10, 10);
  form.Show();
  form.Minimize();
  EXPECT_TRUE(form.IsMinimized());
  // A minimized form takes no presses, even where it lay.
  desktop.MouseDown(105, 105);
  desktop.MouseUp(105, 105);
  EXPECT_TRUE(mouse.Take().empty());

  // BringToFront restores the form and makes it the desktop's active form, after which both the
  // press and the release reach it.
  form.BringToFront();
  EXPECT_FALSE(form.IsMinimized());
  EXPECT_EQ(desktop.ActiveForm(), &form);
  desktop.MouseDown(105, 105);
  desktop.MouseUp(105, 105);
  EXPECT_EQ(mouse.Take().size(), 2u);
}

TEST_F(FormTest, ShowModalEndsWithTheResultItsDriverLeadsTo) {
  TForm owner;
  MouseRecorder ownerMouse;
  ownerMouse.Attach(owner);
  owner.SetBounds(0, 0, 100, 100);
  owner.Show();

  TForm dialog;
  dialog.SetBounds(400, 400, 20, 20);
  dialog.OnKeyDown = [&](TObject*, unsigned short& key, TShiftState) {
    // Only Return ends the dialog with mrOk; the Space sent on the first turn leaves it running.
    if (key == VK_RETURN) dialog.SetModalResult(mrOk);
  };
  int turns = 0;
  // The driver stands in for the user. On its first call it clicks the blocked owner and presses
  // Space; on its second it presses Return. Returning true keeps the dialog waiting.
  EventLoop::Main().SetModalDriver([&] {
    ++turns;
    if (turns == 1) {
      desktop.MouseDown(50, 50);  // the owner is blocked while the dialog runs
      desktop.MouseUp(50, 50);
      desktop.KeyDown(VK_SPACE);
    } else {
      desktop.KeyDown(VK_RETURN);
    }
    return true;
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  // Two driver calls were needed, and the dialog is hidden once ShowModal returns.
  EXPECT_EQ(turns, 2);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_TRUE(ownerMouse.Take().empty());

  // A driver with nothing more to say cancels the dialog instead of hanging.
  EventLoop::Main().SetModalDriver([] { return false; });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  // An empty driver also ends the dialog with mrCancel.
  EventLoop::Main().SetModalDriver({});
  EXPECT_EQ(dialog.ShowModal(), mrCancel);

  desktop.MouseDown(50, 50);
  desktop.MouseUp(50, 50);
  EXPECT_EQ(ownerMouse.Take().size(), 2u) << "input reaches the owner again";
}

}  // namespace
