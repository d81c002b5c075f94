#pragma once
// Ties the audio and native modules into the engine's frame and reset: every frame delivers
// their notices (after timers and tweens), and every engine::resetWorld clears them.
namespace app {

// Safe to call more than once; the link lasts for the rest of the process.
void connectPlatform();

}  // namespace app
