#pragma once
// The options box's font, built into the program from screensaver/OptionsFont.bin (written by
// tools/make-launcher-font.sh; its format is told in tools/launcher-font/MakeLauncherFont.cpp).

#include <cstddef>

namespace screensaver {

extern const unsigned char optionsFontBin[];
extern const std::size_t optionsFontBinSize;

}  // namespace screensaver
