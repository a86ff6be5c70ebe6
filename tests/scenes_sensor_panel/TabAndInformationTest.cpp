// The level tab (a window onto three times wider content) and the slide-in information panels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "PanelTestSetup.h"
#include "gui/graphics/Image.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "platform/MessageBox.h"
#include "scenes/sensor/ReadingStatusText.h"
#include "scenes/sensor/WdgFanInformation.h"
#include "scenes/sensor/WdgFanInformation2.h"
#include "scenes/sensor/WdgTab.h"
#include "scenes/sensor/WdgTempInformation.h"

namespace {

using sensor_panel_test::Click;

// An opaque solid picture (opaque pixels are the same premultiplied or not).
void Solid(TBitmap& bitmap, int width, int height, TColor colour) {
  // The format is set before the size so that SetSize allocates 32-bit pixels.
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(width, height);
  bitmap.Canvas().Brush().Color = colour;
  bitmap.Canvas().FillRect(TRect{0, 0, width, height});
}

// Blue, green, red and alpha of one pixel of a 32-bit bitmap.
std::array<int, 4> PixelAt(const TBitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.ScanLine(y) + x * 4;
  // The bytes are stored blue, green, red, alpha, which is why kRed below has 255 in its third
  // place.
  return {p[0], p[1], p[2], p[3]};
}

// kClear is a pixel nothing was painted on.
const std::array<int, 4> kRed{0, 0, 255, 255}, kBlue{255, 0, 0, 255}, kClear{0, 0, 0, 0};

TEST(WdgTab, ShowsTheMiddleThirdOfItsContentAndTakesPressesThere) {
  gs::GsWidget root;
  root.SetBounds(0, 0, 600, 500);
  auto* tab = new WdgTab();
  tab->SetParent(&root);
  tab->SetLeft(22);
  tab->SetTop(76);
  ASSERT_EQ(tab->Width(), 496);
  ASSERT_EQ(tab->Height(), 429);
  // The tab's own picture is drawn at the window's left edge, not at content x 0.
  Solid(tab->Picture(), 100, 50, clRed);

  // A panel waiting right of the window, one slid in, and one left of the window.
  auto addPanel = [&](int left) {
    auto* panel = new gs::WdgImage();
    Solid(panel->Picture(), 20, 20, clBlue);
    panel->SetParent(tab);
    panel->SetLeft(left);
    panel->SetTop(60);
    return panel;
  };
  // A panel at 992 starts exactly where the window ends, so it is parked out of view.
  addPanel(992);
  // Left 971 with width 20 ends at 990, inside the window. Screen x 22 + 475 is content x 971, the
  // panel's first column.
  gs::WdgImage* slidIn = addPanel(992 - 20 - 1);
  // Content x 400 lies in the left third, 96 px before the window starts.
  addPanel(400);
  int clicks = 0;
  // A click from the wrong sender adds 100, so any wrong sender makes the count differ from 1.
  slidIn->OnClick = [&](gs::GsWidget* sender) { clicks += sender == slidIn ? 1 : 100; };

  TBitmap frame(600, 500, pf32bit);
  root.PaintTree(frame);
  EXPECT_EQ(PixelAt(frame, 22, 76), kRed) << "the picture starts at the window's left edge";
  EXPECT_EQ(PixelAt(frame, 22 + 99, 76 + 49), kRed);
  EXPECT_EQ(PixelAt(frame, 22 + 100, 76), kClear);
  EXPECT_EQ(PixelAt(frame, 22 + 475, 76 + 65), kBlue)
      << "the slid-in panel shows at the right edge";
  EXPECT_EQ(PixelAt(frame, 22 + 495, 76 + 65), kClear) << "the parked panel stays out of view";
  // The expression equals 22 + 400, the screen point where a panel at content 400 would be drawn
  // if the content were not shifted by one third.
  EXPECT_EQ(PixelAt(frame, 22 + 400 - 496 + 496, 76 + 65), kClear)
      << "content left of the window is not shown";

  // Screen (502, 146) is content (976, 70), inside the slid-in panel, which spans 971..990 across
  // and 60..79 down.
  Click(root, 22 + 480, 76 + 70);
  EXPECT_EQ(clicks, 1) << "presses reach the content under the window";
}

struct PanelCase {
  const char* name;
  std::function<WdgInformation*()> make;
  const char16_t* backgroundPicture;
  int buttons;  // the close button, and a fan panel's Setting and Identify
};

void PrintTo(const PanelCase& panelCase, std::ostream* out) { *out << panelCase.name; }

class InformationPanels : public ::testing::TestWithParam<PanelCase> {};

TEST_P(InformationPanels, TakeTheBackgroundsSizeAndReportClose) {
  platform::ClearShownMessageBoxes();
  std::unique_ptr<WdgInformation> panel(GetParam().make());
  // The constructor shows a message box when a picture fails to load, so an empty list means every
  // picture loaded.
  EXPECT_TRUE(platform::ShownMessageBoxes().empty()) << "every picture loads";

  TBitmap background(0, 0, pf32bit);
  ASSERT_TRUE(gs::LoadImage(gs::ResourceFolder() + GetParam().backgroundPicture, background));
  ASSERT_GT(background.Width(), 0);
  EXPECT_EQ(panel->Width(), background.Width());
  EXPECT_EQ(panel->Height(), background.Height());

  panel->SetTitle(u"CPU");
  panel->SetNote(u"Line one\nLine two");
  EXPECT_EQ(panel->TitleLabel().Caption(), u"CPU");
  EXPECT_EQ(panel->NoteLabel().Caption(), u"Line one\nLine two");
  EXPECT_EQ(panel->NoteLabel().BoundsRect(), Bounds(35, 80, 220, 290));
  EXPECT_TRUE(panel->NoteLabel().WordWrap());

  gs::GsWidget* closedBy = nullptr;
  panel->OnClose = [&](gs::GsWidget* sender) { closedBy = sender; };
  EXPECT_EQ(panel->CloseButton().Left(), 249);
  EXPECT_EQ(panel->CloseButton().Top(), 4);
  // This click lands 5 px inside the close button, which sits at (249, 4) in the panel's own
  // coordinates.
  Click(*panel, 249 + 5, 4 + 5);
  EXPECT_EQ(closedBy, panel.get());

  int buttons = 0;
  // Only direct children are counted: the close button, plus Setting and Identify on the fan
  // panel.
  for (gs::GsWidget* child : panel->Children())
    buttons += dynamic_cast<gs::WdgButton*>(child) ? 1 : 0;
  EXPECT_EQ(buttons, GetParam().buttons);
}

// The empty prefix and the name generator make each case report as its PanelCase name.
INSTANTIATE_TEST_SUITE_P(
    , InformationPanels,
    ::testing::Values(
        PanelCase{"Temperature", [] { return NewTempInformation(); }, u"info_c.png", 1},
        PanelCase{"Fan", [] { return NewFanInformation(); }, u"info_f.png", 3},
        PanelCase{"FanWithoutSetting", [] { return NewFanInformation2(); }, u"info_f.png", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WdgFanInformation, SettingButtonReportsItsPanel) {
  std::unique_ptr<WdgFanInformation> panel(NewFanInformation());
  gs::WdgButton& setting = panel->SettingButton();
  EXPECT_EQ(setting.Left(), 158);
  EXPECT_EQ(setting.Top(), 353);
  ASSERT_GT(setting.Width(), 0);
  gs::GsWidget* settingBy = nullptr;
  bool closed = false;
  panel->OnSetting = [&](gs::GsWidget* sender) { settingBy = sender; };
  panel->OnClose = [&](gs::GsWidget*) { closed = true; };
  // A click on the Setting button reports the panel as the sender and must not fire OnClose.
  Click(*panel, 158 + setting.Width() / 2, 353 + setting.Height() / 2);
  EXPECT_EQ(settingBy, panel.get());
  EXPECT_FALSE(closed);
}

// Restores LC_ALL when the test ends.
class LanguageOverride {
 public:
  explicit LanguageOverride(const char* locale) {
    if (const char* old = std::getenv("LC_ALL")) saved = old;
    setenv("LC_ALL", locale, 1);
  }
  // Restores the saved LC_ALL, or unsets it when none was saved.
  ~LanguageOverride() {
    if (saved.empty())
      unsetenv("LC_ALL");
    else
      setenv("LC_ALL", saved.c_str(), 1);
  }

 private:
  std::string saved;
};

TEST(WdgFanInformation, SettingCaptionIsTranslatedAndLongLanguagesUseASmallerFont) {
  struct Case {
    const char* locale;
    const char16_t* caption;
    int fontHeight;
  };
  // Every non-English case gets height -9, including Spanish, whose caption is no longer than the
  // English one.
  for (const Case& c :
       {Case{"en_US.UTF-8", u"Setting", -11}, Case{"de_DE.UTF-8", u"Einstellung", -9},
        Case{"fr_FR.UTF-8", u"R\u00e9glages", -9}, Case{"es_ES.UTF-8", u"Ajustes", -9}}) {
    SCOPED_TRACE(c.locale);
    // The override is scoped to one loop pass, so each panel is built under its own locale, and
    // LC_ALL is restored before the next case.
    LanguageOverride language(c.locale);
    std::unique_ptr<WdgFanInformation> panel(NewFanInformation());
    gs::WdgButton& setting = panel->SettingButton();
    EXPECT_EQ(setting.Caption(), c.caption);
    EXPECT_EQ(setting.TextEffect().Raised().Font().Height(), c.fontHeight);
    EXPECT_EQ(setting.TextEffect().Hovered().Font().Height(), c.fontHeight) << "every look follows";
    EXPECT_EQ(setting.TextMargins().Left(), 20);
  }
}

TEST(WdgFanInformation, SaysWhyTheFansOfItsGroupReadInWarning) {
  LanguageOverride language("en_US.UTF-8");
  using dali::ReadingStatus;
  const std::vector<std::pair<std::string, ReadingStatus>> fans = {
      {"CPU Fan", ReadingStatus::Stalled},
      {"Chassis Fan 1", ReadingStatus::Ok},
      {"Chassis Fan 2", ReadingStatus::LostSource},
      {"Assistant Fan 1", ReadingStatus::Failed}};
  // The second argument picks a group. Group 0 lists the CPU fan, group 1 only the Chassis fans
  // that are not Ok, and group 2 the Assistant fan.
  EXPECT_EQ(FanStatusLines(fans, 0),
            "CPU Fan: Stalled: the fan does not turn; it is held at full speed");
  EXPECT_EQ(FanStatusLines(fans, 1),
            "Chassis Fan 2: Lost temperature source: running at full speed");
  EXPECT_EQ(FanStatusLines(fans, 2),
            "Assistant Fan 1: No reading: the sensor or the fan control service is gone");
  // Names that tell no group (a chip's own labels): every fan that does not read well.
  EXPECT_EQ(FanStatusLines({{"fan1", ReadingStatus::Stalled},
                            {"fan2", ReadingStatus::Ok},
                            {"fan3", ReadingStatus::LostSource}},
                           1),
            "fan1: " + ReadingStatusText(ReadingStatus::Stalled) +
                "\nfan3: " + ReadingStatusText(ReadingStatus::LostSource));
  // When every fan in the group reads Ok, no line is produced and the result is an empty string.
  EXPECT_EQ(FanStatusLines({{"CPU Fan", ReadingStatus::Ok}}, 0), "");

  // The temperature panel says when its sensor does not read, and nothing when it does.
  std::unique_ptr<WdgTempInformation> temperature(NewTempInformation());
  temperature->ShowSensorStatus(ReadingStatus::Failed);
  EXPECT_EQ(temperature->StatusLabel().Caption(),
            u"No reading: the sensor or the fan control service is gone");
  temperature->ShowSensorStatus(ReadingStatus::Ok);
  // An Ok status clears the label rather than showing a text.
  EXPECT_EQ(temperature->StatusLabel().Caption(), u"");
  // And where the sensor is, so two sensors with one label are told apart.
  temperature->ShowSensorIdentity("nvme-pci-0100/temp1");
  EXPECT_EQ(temperature->IdentityLabel().Caption(), u"nvme-pci-0100/temp1");
  EXPECT_TRUE(temperature->IdentityLabel().Visible());

  // This override is destroyed before the English one, so LC_ALL returns to en_US first and then
  // to its value before the test.
  LanguageOverride german("de_DE.UTF-8");
  // ReadingStatusText follows the locale current at the time of the call, not the one the panels
  // were built under.
  EXPECT_EQ(ReadingStatusText(ReadingStatus::Stalled),
            "Blockiert: der L\u00fcfter dreht sich nicht; er wird auf voller Drehzahl gehalten");
}

}  // namespace
