/*
 * Places the board picture and target marker under the root, reads the board's spots from the
 * model store and glides the marker with a CursorMotion job on a GsJobAgent ticking every kTickMs.
 * The agent is started and paused at once; Highlight gives the job a new target and resumes it,
 * and Step pauses it again once the marker stands on the target, so the timer only runs while the
 * marker moves.
 */
#include "scenes/fancontrol/MotherBoardMap.h"

#include <exception>
#include <filesystem>

#include "gui/graphics/Image.h"
#include "gui/widgets/WdgImage.h"
#include "platform/PathResolver.h"
#include "platform/ProgramFolder.h"
#include "system/ModelStoreEntry.h"

// --- CursorMotion

CursorMotion::CursorMotion(MotherBoardMap& map) : map(map) {}

void CursorMotion::SetTarget(int x, int y) {
  targetX = x;
  targetY = y;
  // The easing restarts from the marker's current place, so a new target chosen mid-glide
  // continues from where the marker is, without a jump.
  motion.SetTarget(x, y);
  const gs::WdgImage& marker = map.Marker();
  motion.SetPosition(marker.Left(), marker.Top());
}

void CursorMotion::Step() {
  gs::WdgImage& marker = map.Marker();
  // Arrival is an exact match of whole-pixel positions; until then every tick moves the marker.
  if (marker.Left() == targetX && marker.Top() == targetY) {
    if (Agent() != nullptr) Agent()->Pause();
    return;
  }
  motion.Advance();
  // The easing position is fractional; the marker takes its truncated whole-pixel value.
  marker.SetLeft(static_cast<int>(motion.Position.X));
  marker.SetTop(static_cast<int>(motion.Position.Y));
  marker.Invalidate();
}

// --- MotherBoardMap

const std::vector<TPoint>& MotherBoardMap::DefaultSpots() {
  // Twelve spots, taken when the model store gives none for the board.
  static const std::vector<TPoint> spots{{129, 64},  {17, 127}, {136, 37}, {166, 36},
                                         {145, 123}, {115, 37}, {56, 82},  {87, 114},
                                         {101, 41},  {44, 52},  {74, 107}, {91, 25}};
  return spots;
}

MotherBoardMap::MotherBoardMap(gs::GsWidget& root, const UnicodeString& boardProductName) {
  ReadModelStore(boardProductName);
  // The constructor needs at least one spot, since SpotOnRoot(0) below does not check its index.
  if (spots.empty()) spots = DefaultSpots();

  boardPicture = new gs::WdgImage();
  boardPicture->SetParent(&root);
  LoadBoardPicture();
  boardPicture->SetLeft(kLeft);
  boardPicture->SetTop(kTop);

  target = new gs::WdgImage();
  target->SetParent(&root);
  gs::LoadImage(gs::ResourceFolder() + u"fan_control\\target_01.png", target->Picture());
  // Spot 0 moved into root coordinates: with the default spots, (129, 64) plus (597, 371) puts the
  // marker at (726, 435).
  const TPoint home = SpotOnRoot(0);
  target->SetLeft(home.X);
  target->SetTop(home.Y);

  auto timeLine = std::make_unique<gs::TimeLine>();
  timeLine->SetInterval(kTickMs);
  timeLine->SetRepeatCount(gs::TimeLine::kEndless);
  agent.SetTimeLine(std::move(timeLine));
  auto glide = std::make_unique<CursorMotion>(*this);
  glide->SetTarget(home.X, home.Y);
  // The raw pointer is taken before the job is moved into the agent, which then holds it.
  motion = glide.get();
  agent.AddJob(std::move(glide));
  agent.Start();
  // Started and then paused, so the job is registered but does not tick until Highlight resumes
  // the agent.
  agent.Pause();
}

MotherBoardMap::~MotherBoardMap() = default;

// MB_Map holds the spot count as its text and the spots as attribute pairs (x1, y1, x2, ...).
void MotherBoardMap::ReadModelStore(const UnicodeString& boardProductName) {
  const bool read = ReadModelStoreEntry(platform::ProgramFolderWide() + u"ModelStore.xml",
                                        boardProductName, [&](const XMLParse& store) {
                                          modelFolder = store.GetValue(u"ModelName");
                                          // A count beyond the listed pairs reads only the pairs
                                          // there are.
                                          spots =
                                              CountedPoints(store.GetIntegerAttributes(u"MB_Map"),
                                                            store.GetIntegerValue(u"MB_Map"));
                                        });
  // A broken entry must not cost the scene its map: keep the default spots.
  if (!read) spots.clear();
}

void MotherBoardMap::LoadBoardPicture() {
  const UnicodeString ownPicture =
      gs::ResourceFolder() + u"model\\" + modelFolder + u"\\small_mb.png";
  std::error_code error;
  // The error_code overload does not throw; a path that cannot be checked counts as no own
  // picture, and the shared picture is loaded instead.
  const bool hasOwn = !modelFolder.empty() &&
                      std::filesystem::is_regular_file(platform::ResolvePath(ownPicture), error);
  gs::LoadImage(hasOwn ? ownPicture : gs::ResourceFolder() + u"fan_control\\small_mb01.png",
                boardPicture->Picture());
}

TPoint MotherBoardMap::SpotOnRoot(std::size_t index) const {
  // No bounds check here; Highlight checks the index and the constructor only asks for 0 once
  // spots is non-empty.
  return TPoint{spots[index].X + boardPicture->Left(), spots[index].Y + boardPicture->Top()};
}

void MotherBoardMap::Show() {
  boardPicture->SetVisible(true);
  target->SetVisible(true);
}

void MotherBoardMap::Hide() {
  boardPicture->SetVisible(false);
  target->SetVisible(false);
}

void MotherBoardMap::Highlight(int index) {
  // Negative indices and indices past the last spot return before the agent is resumed.
  if (index < 0 || static_cast<std::size_t>(index) >= spots.size()) return;
  const TPoint spot = SpotOnRoot(static_cast<std::size_t>(index));
  motion->SetTarget(spot.X, spot.Y);
  agent.Resume();
}
