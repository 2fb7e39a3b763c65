#pragma once
// The font the shell's own notices and boxes fall back to while the content has loaded none (a
// start that broke before its fonts were loaded): the content's text font, built into the program.

namespace BuiltInFont {

extern const char* const NAME;
// Adds the font to the render device's fonts once; false while there is no device to draw with.
bool Ensure();

}  // namespace BuiltInFont
