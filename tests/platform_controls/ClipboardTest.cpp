// The clipboard takes the shared clipboard's text when its owner answers and falls back to the
// text copied in this process when nobody owns it or the owner stays silent; a copy claims it.
#include "platform/Clipboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/TEdit.h"

namespace {

using platform::Clipboard;

class FakeSystemClipboard : public platform::SystemClipboard {
 public:
  std::optional<UnicodeString> ReadText() override {
    ++reads;
    return answer;
  }
  void OwnText(const UnicodeString& text) override { owned.push_back(text); }

  std::optional<UnicodeString> answer;
  std::vector<UnicodeString> owned;
  int reads = 0;
};

TEST(ClipboardTest, PasteTakesTheOwnersAnswerOrFallsBackToTheTextCopiedHere) {
  struct Case {
    const char* name;
    bool shared;
    std::optional<UnicodeString> answer;
    UnicodeString expected;
  };
  const std::vector<Case> cases = {
      {"no shared clipboard (headless)", false, std::nullopt, u"copied here"},
      {"nobody owns it or no answer in time", true, std::nullopt, u"copied here"},
      {"another program's text", true, u"from elsewhere \u03b1", u"from elsewhere \u03b1"},
      {"the owner has no text", true, u"", u""},
  };
  for (const Case& c : cases) {
    FakeSystemClipboard system;
    system.answer = c.answer;
    Clipboard clipboard(c.shared ? &system : nullptr);
    clipboard.SetText(u"copied here");
    EXPECT_EQ(clipboard.Text(), c.expected) << c.name;
    EXPECT_EQ(system.owned,
              c.shared ? std::vector<UnicodeString>{u"copied here"} : std::vector<UnicodeString>{})
        << c.name << ": a copy claims the shared clipboard";
  }
}

TEST(ClipboardTest, TextFieldCopiesAndPastesThroughTheSharedClipboard) {
  FakeSystemClipboard system;
  Clipboard& clipboard = Clipboard::Instance();
  platform::SystemClipboard* before = clipboard.SetSystem(&system);

  TEdit edit;
  edit.SetMaxLength(6);
  edit.SetText(u"fan");
  unsigned short key = 'A';
  edit.KeyDown(key, {ssCtrl});
  key = 'C';
  edit.KeyDown(key, {ssCtrl});
  EXPECT_EQ(system.owned, std::vector<UnicodeString>{u"fan"});

  // Pasted text is cut to the room left, never between the halves of one character.
  system.answer = u"\r\nx\U0001F600";
  edit.SetText(u"abcd");
  key = 'V';
  edit.KeyDown(key, {ssCtrl});
  EXPECT_EQ(edit.Text(), u"abcdx") << "line break dropped; the emoji does not fit whole";
  EXPECT_EQ(system.reads, 1);

  clipboard.SetSystem(before);
}

}  // namespace
