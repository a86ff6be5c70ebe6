/*
 * Drives the Application object, forms and message boxes on virtual time, through VirtualTimeTest.
 * It checks how Run ends, how a close is decided, and what a message box leaves behind.
 * LoggingForm writes each message, close and destroy into a shared log, so the teardown order can
 * be compared as one list of strings. The screen test puts back the default headless size after
 * changing it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "VirtualTimeTest.h"
#include "platform/Application.h"
#include "platform/EventLoop.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"

using platform::Clock;
using platform::EventLoop;
using platform::MessageBoxRecord;

namespace {

using ApplicationTest = VirtualTimeTest;

class LoggingForm : public TForm {
 public:
  // The log is held by reference, so it must outlive the form; in the test it is declared before
  // the form is created.
  explicit LoggingForm(std::vector<std::string>& log) : log_(log) {
    OnClose = [this](TObject*, TCloseAction&) { log_.push_back("close"); };
    OnDestroy = [this](TObject*) { log_.push_back("destroy"); };
  }
  bool HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t) override {
    log_.push_back("message " + std::to_string(message) + " " + std::to_string(wParam));
    // Message 1024 makes the form close itself, which for the main form ends Application->Run in
    // the test below.
    if (message == 1024) Close();
    return true;
  }

 private:
  std::vector<std::string>& log_;
};

TEST_F(ApplicationTest, ClosingTheMainFormEndsRunAndFreesTheForms) {
  std::vector<std::string> log;
  Application->Initialize();
  auto* main = Application->CreateForm<LoggingForm>(log);
  auto* second = Application->CreateForm<TForm>();
  ASSERT_EQ(Application->MainForm(), main);
  second->OnDestroy = [&](TObject*) { log.push_back("second destroy"); };

  // An error inside one event is shown and the loop goes on.
  EventLoop::Main().Post([] { throw std::runtime_error("bad file"); });
  // This closure is queued after the throwing one, so it runs only if Run carries on past the
  // exception. Closing the main form then ends Run.
  EventLoop::Main().Post([main] { main->HandleMessage(1024, 85, 0); });
  Application->Run();

  // The message comes first, then the main form's close; the second form is destroyed before the
  // main one.
  EXPECT_EQ(log,
            (std::vector<std::string>{"message 1024 85", "close", "second destroy", "destroy"}));
  EXPECT_EQ(Application->MainForm(), nullptr);
  const auto shown = platform::ShownMessageBoxes();
  ASSERT_FALSE(shown.empty());
  // The error box uses the application title as its caption and the exception's text as its body.
  EXPECT_EQ(shown.back(), (MessageBoxRecord{Application->Title, u"bad file"}));
  EXPECT_FALSE(Application->Title.empty());
}

TEST_F(ApplicationTest, CloseCanBeRefusedAndHiddenFormsStay) {
  TForm form;
  form.Show();
  // Setting the action to caNone refuses the close, so the form stays visible; once the handler is
  // cleared, Close hides it.
  form.OnClose = [](TObject*, TCloseAction& action) { action = caNone; };
  form.Close();
  EXPECT_TRUE(form.Visible());
  form.OnClose = nullptr;
  form.Close();
  EXPECT_FALSE(form.Visible());
}

TEST_F(ApplicationTest, MessageBoxesAreRecordedAndPrintedWithoutBlocking) {
  platform::ClearShownMessageBoxes();
  testing::internal::CaptureStderr();
  // Narrow and UTF-16 arguments are both recorded as UTF-16, and stderr receives "caption|text"
  // instead of a dialog waiting for a click.
  platform::ShowMessageBox("LoadImage", "Can not load image resource/x.png");
  platform::ShowMessageBox(u"Über", u"Grüße");
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(platform::ShownMessageBoxes(),
            (std::vector<MessageBoxRecord>{{u"LoadImage", u"Can not load image resource/x.png"},
                                           {u"Über", u"Grüße"}}));
  EXPECT_NE(printed.find("LoadImage|Can not load image resource/x.png"), std::string::npos);
  EXPECT_NE(printed.find("Über|Grüße"), std::string::npos);
}

TEST_F(ApplicationTest, HeadlessScreenIsFullHdUnlessSet) {
  EXPECT_EQ(Screen->Width(), 1920);
  EXPECT_EQ(Screen->Height(), 1080);
  Screen->SetHeadlessSize(1280, 720);
  EXPECT_EQ(Screen->Width(), 1280);
  // Restores the default 1920 x 1080 that the first checks expect.
  Screen->SetHeadlessSize(1920, 1080);
}

}  // namespace
