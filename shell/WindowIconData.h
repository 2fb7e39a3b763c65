#pragma once
// The window's icon: the PNG file of 64 pixels from the hicolor theme's icons in desktop/icons
// (drawn by tools/make-icon-pictures.py), built into the program.

#include <cstddef>

namespace window_icon {

extern const unsigned char windowIconPng[];
extern const std::size_t windowIconPngSize;

}  // namespace window_icon
