#pragma once
// The size of the content area every layout is written in, in content units.
namespace stage {

double width();
double height();
double halfwidth();
double halfheight();

}  // namespace stage
