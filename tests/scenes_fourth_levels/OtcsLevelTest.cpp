// The fan-overtime level on the demo board "VANTARA VKD", whose firmware has the item.
#include "scenes/sensor/OtcsLevel.h"

#include <fstream>
#include <memory>
#include <vector>

#include "LevelFixture.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WdgRadioButton.h"
#include "hw/BiosGroupReader.h"
#include "platform/MessageBox.h"
#include "scenes/shared/WdgOtcsSlider.h"

namespace fourth_level_test {
namespace {

// The option the firmware item holds now, read as the level reads it; -1 when not found.
int FirmwareOption() {
  BiosGroupReader reader;
  if (!reader.Open(OtcsLevel::kItemGroup)) return -1;
  int option = -1;
  for (; !reader.IsDone(); reader.Next()) {
    if ((reader.ItemId() & 0xFFFF) != OtcsLevel::kItemNumber) continue;
    std::int32_t value = -1;
    if (reader.CreateItem()->Get(&value)) option = value;
    break;
  }
  reader.Close();
  return option;
}

class OtcsLevelTest : public LevelFixture {
 protected:
  OtcsLevelTest() : LevelFixture("VANTARA VKD") {}

  // The scene's fan-overtime level, shown; one of our own while the scene builds none.
  OtcsLevel& ShownLevel() {
    OtcsLevel* level = FourthLevelOf<OtcsLevel>(Sensors());
    if (level != nullptr) {
      ClickOn(*Sensors().LevelButton(SensorScene::kFourthLevel));
      return *level;
    }
    ownLevel = std::make_unique<OtcsLevel>(&Sensors());
    for (int i = 0; i < Sensors().LevelCount(); ++i) Sensors().Level(i).Hide();
    ownLevel->Show();
    platform::Clock::Settle();
    return *ownLevel;
  }
  void DragSliderTo(WdgOtcsSlider& slider, int position) {
    slider.SetPosition(position);
    platform::Clock::Settle();
  }

  std::unique_ptr<OtcsLevel> ownLevel;
};

TEST_F(OtcsLevelTest, OptionsComeFromTheFirmwareItem) {
  OtcsLevel& level = ShownLevel();
  EXPECT_EQ(level.Options(), (std::vector<UnicodeString>{u"Disabled", u"1 Minute", u"3 Minutes",
                                                         u"5 Minutes", u"10 Minutes"}));
  EXPECT_EQ(level.SavedIndex(), 0);
  EXPECT_EQ(level.Slider().Position(), 0);
  EXPECT_EQ(level.Slider().Max(), 4);
  EXPECT_EQ(level.Slider().ValueLabel().Caption(), u"Disabled");
  EXPECT_EQ(level.TitleLabel().Caption(), u"Fan Overtime");
  EXPECT_TRUE(level.ApplyButton().Visible());
  EXPECT_FALSE(level.ApplyButton().Enabled());
  EXPECT_TRUE(level.UndoButton().Enabled());
}

TEST_F(OtcsLevelTest, MovingTheSliderOffersTheOptionAndUndoReturns) {
  OtcsLevel& level = ShownLevel();
  // A press on the track right of the thumb moves one option on.
  const TPoint slider = WindowCorner(level.Slider());
  Click(slider.X + 120, slider.Y + level.Slider().Height() / 2);
  EXPECT_EQ(level.Slider().Position(), 1);
  EXPECT_EQ(level.Slider().ValueLabel().Caption(), u"1 Minute");
  EXPECT_TRUE(level.ApplyButton().Enabled());

  ClickOn(level.UndoButton());
  EXPECT_EQ(level.Slider().Position(), 0);
  EXPECT_EQ(level.Slider().ValueLabel().Caption(), u"Disabled");
  EXPECT_FALSE(level.ApplyButton().Enabled());

  // Hiding and showing the level also returns to the saved option.
  DragSliderTo(level.Slider(), 3);
  level.Hide();
  level.Show();
  EXPECT_EQ(level.Slider().Position(), 0);
  EXPECT_FALSE(level.ApplyButton().Enabled());
  EXPECT_EQ(FirmwareOption(), 0);  // nothing was written
}

TEST_F(OtcsLevelTest, ApplyWritesTheOptionToTheFirmware) {
  OtcsLevel& level = ShownLevel();
  DragSliderTo(level.Slider(), 3);
  ClickOn(level.ApplyButton());
  EXPECT_EQ(FirmwareOption(), 3);
  EXPECT_EQ(level.SavedIndex(), 3);
  EXPECT_FALSE(level.ApplyButton().Enabled());

  // The applied option is the one Undo and Show come back to.
  DragSliderTo(level.Slider(), 1);
  ClickOn(level.UndoButton());
  EXPECT_EQ(level.Slider().Position(), 3);
  EXPECT_EQ(level.Slider().ValueLabel().Caption(), u"5 Minutes");
}

TEST_F(OtcsLevelTest, AFailedWriteIsReportedAndTheStoredOptionShows) {
  OtcsLevel& level = ShownLevel();
  DragSliderTo(level.Slider(), 2);
  // Someone else changed the item store since the firmware read it: the firmware refuses to
  // overwrite it.
  const char* store = std::getenv("NORACPI_STORE");
  ASSERT_NE(store, nullptr);
  std::ofstream(store, std::ios::app) << "# edited by hand\n";
  platform::ClearShownMessageBoxes();
  ClickOn(level.ApplyButton());
  EXPECT_EQ(FirmwareOption(), 0);
  EXPECT_EQ(level.SavedIndex(), 0);
  EXPECT_EQ(level.Slider().Position(), 0) << "the slider shows the option the firmware keeps";
  EXPECT_FALSE(level.ApplyButton().Enabled());
  ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(platform::ShownMessageBoxes()[0].Text.find(u"could not be saved"),
            std::u16string::npos);
  platform::ClearShownMessageBoxes();  // the one message expected here
}

}  // namespace
}  // namespace fourth_level_test
