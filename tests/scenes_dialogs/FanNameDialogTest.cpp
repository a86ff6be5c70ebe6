/*
 * Drives the rename and position dialogs through the shared headless desktop. Each test sets
 * `FanName`, shows a dialog either plainly or modally, feeds key and mouse events, and checks the
 * field, the Save button, the returned name and the modal result. Modal runs are scripted through
 * `Drive`, which hands the event loop one step per modal turn. Further tests check centring on the
 * main form and save each dialog's last drawn frame as a picture.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

#include "gui/vcl/GsButton.h"
#include "platform/Clock.h"
#include "platform/TEdit.h"
#include "platform/EventLoop.h"
#include "platform/Png.h"
#include "platform/headless/HeadlessDesktop.h"
#include "scenes/shared/PositionForm.h"
#include "scenes/shared/RenameForm.h"

namespace {

using platform::Clock;
using platform::EventLoop;
using platform::HeadlessDesktop;

class FanNameDialogTest : public ::testing::Test {
 protected:
  // Gives the dialogs a main form with known bounds to be centred on.
  FanNameDialogTest() { mainForm.SetBounds(100, 80, 800, 600); }
  // Clears the modal driver so that steps left over from one test cannot feed a later ShowModal.
  ~FanNameDialogTest() override { EventLoop::Main().SetModalDriver({}); }

  // Runs `steps` one per modal turn, then lets the driver run dry.
  void Drive(std::deque<std::function<void()>> steps) {
    // The lambda owns the steps and is mutable so that it can pop them. Each call runs the front
    // step, drops it and returns true; once no steps remain, it returns false.
    EventLoop::Main().SetModalDriver([steps = std::move(steps)]() mutable {
      if (steps.empty()) return false;
      steps.front()();
      steps.pop_front();
      return true;
    });
  }
  // Clicks the centre of the control in form coordinates, with move, down and up at the same
  // point; a control at Left 10 and Width 90 is clicked at x 55.
  void Click(TForm& form, const TControl& control) {
    const int x = control.Left() + control.Width() / 2;
    const int y = control.Top() + control.Height() / 2;
    desktop.MouseMove(form, x, y);
    desktop.MouseDown(form, x, y);
    desktop.MouseUp(form, x, y);
  }
  void Type(const std::u16string& text) {
    // One KeyPress per UTF-16 unit of the text.
    for (char16_t c : text) desktop.KeyPress(c);
  }

  // The desktop is a single shared instance, so every test sends its events through the same
  // object.
  HeadlessDesktop& desktop = HeadlessDesktop::Instance();
  TForm mainForm;
};

TEST_F(FanNameDialogTest, EmptyingTheFieldDisablesSaveAndTypingEnablesIt) {
  TRenameForm dialog(mainForm);
  dialog.FanName = u"CPU";
  dialog.Show();
  Clock::Settle();
  EXPECT_EQ(dialog.NameEdit().Text(), u"CPU") << "the field starts from FanName";
  EXPECT_TRUE(dialog.SaveButton().Enabled());

  // Ctrl+A selects the whole field and Backspace then deletes the selection.
  desktop.KeyDown('A', {ssCtrl});
  desktop.KeyDown(VK_BACK);
  EXPECT_EQ(dialog.NameEdit().Text(), u"");
  EXPECT_FALSE(dialog.SaveButton().Enabled());

  Type(u"x");
  EXPECT_TRUE(dialog.SaveButton().Enabled());
  dialog.Hide();
}

TEST_F(FanNameDialogTest, SaveReturnsOkWithTheTypedNameAndCancelLeavesTheName) {
  TRenameForm dialog(mainForm);
  dialog.FanName = u"Fan 1";
  // The typed text is appended to "Fan 1", giving 19 characters, of which the first 15, "Fan
  // 12345678901", are kept.
  Drive({[&] { Type(u"23456789012345"); }, [&] { Click(dialog, dialog.SaveButton()); }});
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(dialog.FanName, u"Fan 12345678901") << "cut at 15 characters";

  dialog.FanName = u"Kept";
  // Cancel discards the edit, so `FanName` keeps its value even though the field changed.
  Drive({[&] { Type(u" changed"); }, [&] { Click(dialog, dialog.CancelButton()); }});
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_EQ(dialog.FanName, u"Kept");
}

TEST_F(FanNameDialogTest, TopFanButtonFillsTheFieldAndSaveReturnsIt) {
  TPositionForm dialog(mainForm);
  dialog.FanName = u"Chassis";
  // The position button replaces both the starting name and the typed text in the field.
  Drive({[&] { Type(u" typed"); }, [&] { Click(dialog, dialog.PositionButton(4)); },
         [&] { Click(dialog, dialog.SaveButton()); }});
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(dialog.FanName, TPositionForm::PositionName(4));
  EXPECT_EQ(dialog.FanName, u"Top Fan");
}

TEST_F(FanNameDialogTest, PositionNamesOfTags) {
  EXPECT_EQ(TPositionForm::PositionName(0), u"CPU Fan");
  EXPECT_EQ(TPositionForm::PositionName(5), u"Bottom Fan");
  EXPECT_EQ(TPositionForm::PositionName(-2), u"N/A");
  // Tags outside 0..5 give "Unknown", with -2 as the only exception.
  EXPECT_EQ(TPositionForm::PositionName(-1), u"Unknown");
  EXPECT_EQ(TPositionForm::PositionName(6), u"Unknown");
}

TEST_F(FanNameDialogTest, DialogIsCentredOnTheMainFormAfterItMoved) {
  TRenameForm dialog(mainForm);
  mainForm.SetBounds(333, 211, 801, 601);
  dialog.Show();
  // For a dialog 300 wide this would give 333 + (801 - 300) / 2 = 333 + 250 = 583.
  EXPECT_EQ(dialog.Left(), 333 + (801 - dialog.Width()) / 2);
  EXPECT_EQ(dialog.Top(), 211 + (601 - dialog.Height()) / 2);
  dialog.Hide();

  mainForm.SetBounds(-50, 10, 100, 100);  // smaller than the dialog: negative halves truncate
  dialog.Show();
  // For a dialog 300 wide, (100 - 300) / 2 = -100, which puts Left at -150.
  EXPECT_EQ(dialog.Left(), -50 + (100 - dialog.Width()) / 2);
  EXPECT_EQ(dialog.Top(), 10 + (100 - dialog.Height()) / 2);
  dialog.Hide();
}

// Writes both dialogs as pictures next to the test program, to look at.
TEST_F(FanNameDialogTest, BothDialogsRender) {
  TRenameForm rename(mainForm);
  TPositionForm position(mainForm);
  for (auto [form, file] : {std::pair<TForm*, const char*>{&rename, "rename_dialog.png"},
                            std::pair<TForm*, const char*>{&position, "position_dialog.png"}}) {
    form->Show();
    Clock::Settle();
    // A null frame means nothing was drawn for the form, and the ASSERT then stops the test.
    const TBitmap* frame = desktop.LastFrame(*form);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), form->Width());
    // The picture is written to the test run's current directory.
    EXPECT_TRUE(platform::SavePng(std::filesystem::current_path() / file, *frame).ok) << file;
    form->Hide();
  }
}

}  // namespace
