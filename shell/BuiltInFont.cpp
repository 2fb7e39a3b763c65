/*
 * Registers the built-in font in the render device's fonts on demand: a font already under NAME is
 * kept, nothing is added before the device exists, and the metrics bytes are taken by their stated
 * size.
 */
#include "shell/BuiltInFont.h"

#include <string>

#include "shell/BitmapFont.h"
#include "shell/BuiltInFontData.h"
#include "shell/RenderDevice.h"
#include "shell/RenderDeviceFonts.h"

namespace BuiltInFont {

const char* const NAME = "shell text";

bool Ensure() {
    if (Render::fonts.DoesFontExist(NAME)) return true;
    if (!Render::device.IsCreated()) return false;
    const std::string metrics(reinterpret_cast<const char*>(built_in_font::fontMetrics), built_in_font::fontMetricsSize);
    Render::fonts.AddFont(
        BitmapFont::FromMemory(NAME, 0, -1, built_in_font::fontPng, built_in_font::fontPngSize, metrics));
    return true;
}

}  // namespace BuiltInFont
