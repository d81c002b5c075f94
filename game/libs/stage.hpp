#pragma once
// The size of the content area every layout is written in, in content units.
namespace stage {

// The content area's width and height, and their halves (the centre's coordinates).
double width();
double height();
double halfwidth();
double halfheight();

}  // namespace stage
