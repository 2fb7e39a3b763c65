#pragma once
// The built-in font's glyph picture and metrics: data/fonts/demo.png and demo.txt (made by
// tools/make-demo-content.sh), built into the program.

#include <cstddef>

namespace built_in_font {

extern const unsigned char fontPng[];
extern const std::size_t fontPngSize;
extern const unsigned char fontMetrics[];
extern const std::size_t fontMetricsSize;

}  // namespace built_in_font
