// A scene: one of the two screens the main window shows (the sensor monitor, the fan control).
#pragma once

class SceneHost;

class Scene {
 public:
  explicit Scene(SceneHost& host) : host(host) {}
  virtual ~Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Makes the scene's widgets visible and brings the scene to its entry state.
  virtual void Show() = 0;
  // Makes the scene's widgets invisible.
  virtual void Hide() = 0;
  // Called on every refresh tick while the scene is current.
  virtual void Refresh() {}

 protected:
  SceneHost& host;
};
