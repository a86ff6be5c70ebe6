// Builds the fixed pieces of the sensor scene: the level buttons, the corner picture, the board
// picture and the hover hint. It lives only while the scene is being built.
#pragma once

#include "platform/Types.h"

class SceneHost;
class SensorScene;

namespace gs {
class WdgImage;
}

class SensorSceneLayout {
 public:
  SensorSceneLayout(SceneHost& host, SensorScene* scene, UnicodeString modelName);

  // Level buttons, corner picture, board picture, hint: in this order, into the scene.
  void Build();

  // The board picture is centred on a 496-pixel wide area starting at x 20 (truncating).
  static int BoardPictureLeft(int pictureWidth) { return (496 - pictureWidth) / 2 + 20; }

 private:
  void BuildLevelButtons();
  void BuildCornerImage();
  void BuildBoardImage();
  // The board's own name over the generic banner.
  void BuildBoardName(gs::WdgImage& banner);
  void BuildHint();

  SceneHost& host;
  SensorScene* scene;
  UnicodeString modelName;
};
