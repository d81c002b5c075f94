#pragma once
// A fingerprint of the picture the stage makes: everything drawing reads (placement, size,
// colours as the drawn bytes, alpha down the tree, visibility, stacking, clips, image paths,
// text revisions) and the launch settings it is drawn with. Two equal fingerprints draw the same
// frame, so a window redraws only when the fingerprint moves. The display properties are plain
// fields that any code may set, so the tree is read rather than each change reported.
#include <cstdint>

namespace display {

// The whole stage; hidden subtrees (invisible, or alpha 0 along the way) count for nothing.
uint64_t pictureDigest();

}  // namespace display
