#pragma once
// The game reset as the player asks for it in the home menu's settings: the question, then the
// player files reset (userdata::resetPlayerFiles), the music quieted and the splash scene.
//   userdata::reset();      // asks "Reset Game" first
//   userdata::resetGame();  // what "Yes" does
namespace userdata {

// Asks "Reset Game" with "No" / "Yes"; "Yes" resets every flag, every chapter's progress and
// the rating prompt, quiets the music and goes to the splash scene.
void reset();
// What "Yes" does, without asking.
void resetGame();

}  // namespace userdata
