#pragma once
// Opening the play scene with the selection wheel ("Scenes/Play").

#include <string>

namespace engine {
class Engine;
}

// The scene name GameStart's back button leaves for is "Main"; this one comes back.
inline constexpr const char* kPlaySceneName = "Play";

// Loads the play scene at once (outside the frame loop); the play controller starts
// on the slime stored as "CurrentMetaId" in the next frame. False (with `error`) when
// the scene file is missing or holds no play screen; the current scene is kept when
// the file is missing.
bool OpenPlayScene(engine::Engine& engine, std::string& error);
