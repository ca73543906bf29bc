#pragma once
// The engine services a component reaches through its world. The application that runs the
// engine fills every pointer; tests fill the ones they need.

#include <filesystem>
#include <string_view>

namespace engine {

class AssetLoader;
class AudioSystem;
class Input;
class Log;
class PhysicsSystem;
class PoseSource;
class PrefStore;
class RandomSource;
class Renderer;
class SceneManager;
class Time;

// Services of the running program that the game may ask for.
class Application {
 public:
  virtual ~Application() = default;
  // Ends the program after the current frame.
  virtual void Quit() = 0;
  // Opens an address in the player's browser (logged instead when running headless).
  virtual void OpenUrl(std::string_view url) = 0;
  virtual bool headless() const = 0;
  // The device is played mainly by touch (a phone or a tablet): on-screen controls show from
  // the start instead of after the first touch.
  virtual bool touchFirst() const { return false; }
  // Asks to watch a replay file after the current frame (the run sets this game aside meanwhile
  // and comes back to it when the viewer is left).
  virtual void WatchReplay(const std::filesystem::path& file) { (void)file; }
};

struct Services {
  Log* log = nullptr;
  Time* time = nullptr;
  RandomSource* random = nullptr;
  Input* input = nullptr;
  PrefStore* prefs = nullptr;
  SceneManager* scenes = nullptr;
  Application* application = nullptr;
  AssetLoader* assets = nullptr;
  Renderer* renderer = nullptr;      // cameras, quality levels, screen size, captures
  AudioSystem* audio = nullptr;      // global pause, the mixer
  PhysicsSystem* physics = nullptr;  // ray casts, physics settings
  const PoseSource* poses = nullptr;  // where simulated objects are drawn (the physics)
};

}  // namespace engine
