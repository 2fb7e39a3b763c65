#pragma once
// The player and global values that controls are the first to use (the shell's are in
// shell/StoredValues.h). Use a value only through its constant (tools/check-stored-values.sh).

#include "core/DeclaredValue.h"

namespace Values {

// Writes the play-time lines and the level lines of the beta test.
inline const DeclaredValue<Global, bool> BETA_LOG{"betaLog", false};

// Play time in seconds: in all, on each screen, and the running total the timers add to.
inline const DeclaredValue<Local, float> TOTAL_TIME{"Total time", 0.0f};
inline const DeclaredValue<Local, float> SHOP_TIME{"Shop time", 0.0f};
inline const DeclaredValue<Local, float> GAME_FIELD_TIME{"Game field time", 0.0f};
inline const DeclaredValue<Local, float> CUP_TIME{"Cup time", 0.0f};
inline const DeclaredValue<Local, float> PLAYER_IN_GAME_TIME{"Player in game time", 0.0f};

// Named only by the content's switches and the scripts: the first win's tip on the results'
// stars, given once; the developer's demo screens of the fish shop and of the screen flow.
inline const DeclaredValue<Local, bool> STARS_EXPLAINED{"Stars explained", false};
inline const DeclaredValue<Global, bool> FISH_DEMO_SHOP{"temp:Fish demo shop", false};
inline const DeclaredValue<Global, int> FLOW_SCREEN{"temp:flowScreen", 1};

}  // namespace Values
