/*
 * Shows a modal OK box and records it: each call appends the caption and text to a process-wide
 * list under its mutex, then prints the pair to stderr when headless or runs a form sized around
 * the wrapped text until OK. The list is copied out or cleared under the same mutex.
 */
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/Application.h"
#include "platform/Screen.h"
#include "platform/TCanvas.h"
#include "platform/TForm.h"
#include "core/support/TextConversion.h"
#include "platform/WindowBackend.h"

namespace platform {

namespace {

struct Record {
  std::mutex mutex;
  std::vector<MessageBoxRecord> shown;
};

Record& Shown() {
  static Record record;
  return record;
}

// The box on a display: the text wrapped to a readable width above one OK button. It closes
// with OK (click), Enter, Escape, Space or the window manager's close.
class MessageBoxForm : public TForm {
 public:
  MessageBoxForm(const UnicodeString& caption, const UnicodeString& text) : text_(text) {
    SetCaption(caption);
    SetBorderStyle(bsDialog);
    Color = RGB(0xF0, 0xF0, 0xF0);
    Layout();
    OnPaint = [this](TObject*) { Paint(); };
    OnKeyDown = [this](TObject*, unsigned short& key, TShiftState) {
      if (key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE) SetModalResult(mrOk);
    };
    OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
      // A click counts only if the left button both goes down and comes up on the button; dragging
      // off it before release cancels.
      pressedOnButton_ = button == mbLeft && button_.Contains({x, y});
    };
    OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
      if (button == mbLeft && pressedOnButton_ && button_.Contains({x, y})) SetModalResult(mrOk);
      pressedOnButton_ = false;
    };
  }

 private:
  static constexpr int kMargin = 16;
  static constexpr int kMaxTextWidth = 420;
  static constexpr int kMinWidth = 220;
  static constexpr int kButtonWidth = 88;
  static constexpr int kButtonHeight = 26;

  // Measures with DT_CALCRECT, wrapping at 420 pixels. Text 300 wide gives a form 332 wide; text
  // 150 wide gives the 220 minimum. The height stacks margins, text (at least one "Xg" line) and
  // button: a 15-pixel line gives 16+15+16+26+16 = 89.
  void Layout() {
    TCanvas& canvas = Canvas();
    PrepareFont(canvas);
    TRect measured = Rect(0, 0, kMaxTextWidth, 0);
    canvas.DrawText(text_, measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    const int width = std::max(kMinWidth, measured.Width() + 2 * kMargin);
    const int textHeight = std::max(measured.Height(), canvas.TextHeight(u"Xg"));
    const int height = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
    textRect_ = Rect(kMargin, kMargin, width - kMargin, kMargin + textHeight);
    button_ = Bounds((width - kButtonWidth) / 2, height - kMargin - kButtonHeight, kButtonWidth,
                     kButtonHeight);
    SetBounds((Screen->Width() - width) / 2, (Screen->Height() - height) / 2, width, height);
  }

  // Used by both Layout and Paint so measuring and drawing use one font; a different font in Paint
  // would not fit the rectangle measured in Layout.
  static void PrepareFont(TCanvas& canvas) {
    canvas.Font().SetName("Tahoma");
    canvas.Font().SetHeight(-13);
    canvas.Font().SetColor(clBlack);
  }

  void Paint() {
    TCanvas& canvas = Canvas();
    PrepareFont(canvas);
    TRect text = textRect_;
    canvas.DrawText(text_, text, DT_WORDBREAK | DT_NOPREFIX);
    canvas.Brush().Color = RGB(0xE1, 0xE1, 0xE1);
    canvas.Pen().Color = RGB(0x70, 0x70, 0x70);
    canvas.Rectangle(button_);
    // A copy, since DrawText can change the rectangle it is given (Layout relies on that), and
    // button_ must stay as it is for hit tests.
    TRect label = button_;
    canvas.DrawText(u"OK", label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }

  UnicodeString text_;
  TRect textRect_;
  TRect button_;
  bool pressedOnButton_ = false;
};

}  // namespace

void ShowMessageBox(const UnicodeString& caption, const UnicodeString& text) {
  {
    auto& record = Shown();
    std::lock_guard lock(record.mutex);
    record.shown.push_back({caption, text});
  }
  // The box is recorded before this check, so tests see it either way; the lock is already
  // released, so the modal loop below holds nothing.
  if (WindowBackend::IsHeadless()) {
    // Nobody could close it: say it on stderr and go on.
    std::fprintf(stderr, "message box: %s|%s\n", core::Utf16ToUtf8(caption).c_str(),
                 core::Utf16ToUtf8(text).c_str());
    return;
  }
  MessageBoxForm box(caption, text);
  box.ShowModal();
}

void ShowMessageBox(std::string_view caption, std::string_view text) {
  ShowMessageBox(core::Utf8ToUtf16(caption), core::Utf8ToUtf16(text));
}

std::vector<MessageBoxRecord> ShownMessageBoxes() {
  auto& record = Shown();
  std::lock_guard lock(record.mutex);
  return record.shown;
}

void ClearShownMessageBoxes() {
  auto& record = Shown();
  std::lock_guard lock(record.mutex);
  record.shown.clear();
}

}  // namespace platform
