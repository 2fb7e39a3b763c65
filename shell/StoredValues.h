#pragma once
// The player and global values the shell and the layers above it use. A value lives in the
// lowest layer that uses it; add a value here, or in the StoredValues.h of the layer that first
// needs it, and use it only through its constant (tools/check-stored-values.sh).

#include <climits>
#include <string>

#include "core/DeclaredValue.h"

namespace Values {

// Switches of the program, set from its settings at start.
inline const DeclaredValue<Global, bool> DEV{"dev", true};
inline const DeclaredValue<Global, bool> USE_UTF8{"Use UTF-8", false};
inline const DeclaredValue<Global, bool> ZIP_LOG{"zipLog", false};
inline const DeclaredValue<Global, std::string> REPORT_TO{"reportTo",
                                                          "https://tornvik-entertainment.example/marivel/report"};
inline const DeclaredValue<Global, bool> USE_SINGLE_CORE{"useSingleCore", false};
inline const DeclaredValue<Global, int> LOAD_SCREEN_UPDATES{"Number of UpdateLoadScreen calls", 1};

// The window and the cursor: the player's choice wins, the global one is the last player's.
inline const DeclaredValue<GlobalLocal, bool> IS_FULL_SCREEN{"isFullScreen", false};
inline const DeclaredValue<GlobalLocal, bool> IS_CURSOR_CUSTOM{"isCursorCustom", true};
// The window as the player left it: the size of the normal window in desktop pixels (0: 800 x 600
// times the desktop's scale), no larger than a window can be made, and whether it was maximised.
inline constexpr int MAX_WINDOW_SIDE = 16384;
inline const DeclaredValue<Global, int> WINDOW_WIDTH{"windowWidth", 0, DeclaredValues::Between(0, MAX_WINDOW_SIDE)};
inline const DeclaredValue<Global, int> WINDOW_HEIGHT{"windowHeight", 0, DeclaredValues::Between(0, MAX_WINDOW_SIDE)};
inline const DeclaredValue<Global, bool> IS_WINDOW_MAXIMIZED{"isWindowMaximized", false};

// One run only.
inline const DeclaredValue<Global, bool> SCREENSAVER_MODE{"temp:ScreensaverMode", false};
inline const DeclaredValue<Global, bool> ADVERTISEMENT{"temp:advertisement", false};
inline const DeclaredValue<Global, bool> AD_VISIBLE{"temp:adVisible", false};
inline const DeclaredValue<Global, float> TIME_SCALE{"temp:Time scale", 1.0f};
inline const DeclaredValue<Global, bool> SPLASHES{"temp:splashes", false};

// The player's level, counted from 1.
inline const DeclaredValue<Local, int> LEVEL_NUMBER{"LevelNumber", 1, DeclaredValues::Between(1, INT_MAX)};

}  // namespace Values
