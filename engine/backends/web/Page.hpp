#pragma once
// The game in a browser page: the SDL window is the page's canvas, as large as the viewport allows
// at the device's shape and following it; the browser's animation frames drive the frame loop; the first
// touch, click or key opens the sound device (browsers allow sound only after one); the browser's back
// gesture is the back key; every replaced player file is copied to the browser's lasting storage; tracks
// missing from the first download are fetched when first played.
#ifdef __EMSCRIPTEN__
#include <functional>
#include <string>

namespace web {

// Opens the canvas, installs the browser's audio and native backends, runs start(), and hands
// the loop to the browser; returns only when the canvas cannot be opened.
int runPage(const std::string& title, const std::function<void()>& start);

}  // namespace web
#endif
