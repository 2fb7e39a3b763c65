#pragma once
// The player and global values that widgets are the first to use (those of lower layers are in
// their own StoredValues.h). Use a value only through its constant (tools/check-stored-values.sh).

#include <string>

#include "core/DeclaredValue.h"

namespace Values {

// The options dialog.
inline const DeclaredValue<Local, bool> SHOW_GAME_FIELD_HINTS{"Show game field hints", true};
inline const DeclaredValue<Local, bool> SHOW_SHOP_TIPS{"Show shop tips", true};
inline const DeclaredValue<GlobalLocal, float> SOUND_VOLUME{"Sound Volume", 1.0f};
inline const DeclaredValue<GlobalLocal, float> MUSIC_VOLUME{"Music Volume", 0.7f};

// The tank the player looks after: "1", "2" or "3".
inline const DeclaredValue<Local, std::string> CURRENT_TANK{"Current Tank", "1"};

// The first run of the installation, until its first player is made.
inline const DeclaredValue<Global, bool> FIRST_START{"First start", false};

// A tab set's order of tabs, after the tab set's receiver name.
inline const DeclaredValuePattern<Local, std::string> TAB_ORDER{"", " tab order", ""};

// Named only by the scripts and the texts of the players dialog: its name prompt, the player a
// delete asks about; and the developer's text demo's counter.
inline const DeclaredValue<Local, std::string> NAME_PROMPT{"temp:Name prompt", "Enter your name"};
inline const DeclaredValue<Local, std::string> PLAYER_TO_DELETE{"temp:Player to delete", ""};
inline const DeclaredValue<Local, int> TEXT_DEMO_SCORE{"Text demo score", 0};

}  // namespace Values
