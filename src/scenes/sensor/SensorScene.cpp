#include "scenes/sensor/SensorScene.h"

// The scene's widgets (board picture, levels, read-outs) join here as they are built; until then
// the scene keeps only the state the director drives.
SensorScene::SensorScene(Director* director) : Scene(director) {}

void SensorScene::Show() { shown = true; }

void SensorScene::Hide() { shown = false; }

void SensorScene::Refresh() { ++refreshCount; }

void SensorScene::RefreshFanName(int) {}
