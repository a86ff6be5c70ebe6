#include "scenes/fancontrol/FanControlScene.h"

// The scene's widgets (group buttons, lists, chart, weights) join here as they are built.
FanControlScene::FanControlScene(Director* director) : Scene(director) {}

void FanControlScene::Show() { shown = true; }

void FanControlScene::Hide() { shown = false; }

void FanControlScene::Refresh() {}
