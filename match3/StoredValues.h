#pragma once
// The player values that the game field is the first to use (those of lower layers are in their
// own StoredValues.h). Use a value only through its constant (tools/check-stored-values.sh).

#include <climits>
#include <string>

#include "core/DeclaredValue.h"

namespace Values {

inline const DeclaredValue<Local, int> MONEY{"Money", 0, DeclaredValues::Between(0, INT_MAX)};

// The level in play and the saved field.
inline const DeclaredXmlValue GAME_FIELD{"Game field"};
inline const DeclaredXmlValue CHIP_SETS{"ChipSets"};
inline const DeclaredValue<Local, int> LEVEL_FILE_ORDER{"LevelFileOrder", 1};
inline const DeclaredValue<Local, int> LEVEL_FILE_TIME{"LevelFileTime", 0};
inline const DeclaredValue<Local, int> LAP_NUMBER{"Lap Number", 0};
inline const DeclaredValue<Local, int> LEVELS_LOST{"Levels lost", 0};
inline const DeclaredValue<Local, float> TIME_MULTIPLIER{"Time Multiplier", 0.0f};
inline const DeclaredValue<Local, bool> NEED_RESTART_DIALOG{"Need restart/continue level dialog", false};
inline const DeclaredValue<Local, bool> RESTART_LEVEL{"Restart level", false};
// The score and money of a level left running.
inline const DeclaredValue<Local, int> LEVEL_SCORE_AT_REST{"levelScore", 0};
inline const DeclaredValue<Local, int> LEVEL_MONEY_AT_REST{"levelMoney", 0};

// The board's counters and the texts of its panel.
inline const DeclaredValue<Local, int> BOMB_COUNTER{"BombCounter", 0};
inline const DeclaredValue<Local, int> MULTIPLE_BOMB{"MultipleBomb", 0};
inline const DeclaredValue<Local, std::string> GOLDEN_COUNT{"goldenCount", ""};
inline const DeclaredValue<Local, std::string> SILVER_COUNT{"silverCount", ""};
inline const DeclaredValue<Local, std::string> FIELD_LEVEL{"FieldLevel", ""};
// Bomb hints: -1 never seen, 0 seen in the level in play, 1 seen in a level left won.
inline const DeclaredValue<Local, int> HAVE_CRACKER_LAST_LEVEL{"haveCrakerLastLevelFallIn", -1};
inline const DeclaredValue<Local, int> HAVE_BLACK_BOMB_LAST_LEVEL{"haveBlackBombLastLevelDone", -1};
// The lightning tip: 1 once a lightning has struck, 2 once the tip is shown.
inline const DeclaredValue<Local, int> FIRST_LIGHTNING{"firstLigthning", 0};

// The results of the last level won.
inline const DeclaredValue<Local, int> GOLDEN_COUNT_INT{"goldenCountInt", 0};
inline const DeclaredValue<Local, float> GOLDEN_COUNT_MUL{"goldenCountMul", 0.0f};
inline const DeclaredValue<Local, int> SILVER_COUNT_INT{"silverCountInt", 0};
inline const DeclaredValue<Local, float> SILVER_COUNT_MUL{"silverCountMul", 0.0f};
inline const DeclaredValue<Local, int> LEVEL_SCORE_BONUS_INT{"LevelScoreBonusInt", 0};
inline const DeclaredValue<Local, float> LEVEL_SCORE_BONUS_MUL{"LevelScoreBonusMul", 0.0f};
inline const DeclaredValue<Local, int> TIME_COUNT_INT{"TimeCountInt", 0};
inline const DeclaredValue<Local, float> TIME_COUNT_MUL{"TimeCountMul", 0.0f};
inline const DeclaredValue<Local, int> CUP_BONUS_INT{"CupBonusInt", 0};
inline const DeclaredValue<Local, float> CUP_BONUS_MUL{"CupBonusMul", 1.0f};
inline const DeclaredValue<Local, int> LEVEL_TIME{"Level time", 0};
inline const DeclaredValue<Local, int> LEVEL_MONEY{"Level money", 0};
inline const DeclaredValue<Local, std::string> LEVEL_SCORE{"Level score", ""};
inline const DeclaredValue<Local, std::string> TILES_LEVEL_MONEY{"TilesLevelMoney", ""};

// The shop shows its next tip after a level.
inline const DeclaredValue<Local, bool> SHOW_NEXT_SHOP_TIP{"Show next shop tip", false};

// A tank's cup, after the tank's number: "1 Cup".
inline const DeclaredValuePattern<Local, std::string> CUP{"", " Cup", "None",
                                                         DeclaredValues::OneOf({"None", "Bronze", "Silver", "Gold"})};
// A field hint seen, after the hint's name: "first_hint".
inline const DeclaredValuePattern<Local, bool> HINT{"", "_hint", false};
// The level editor's chip colours, after the colour's digit.
inline const DeclaredValuePattern<Local, bool> EDITOR_CHIP{"editor_chip", "", false};

}  // namespace Values
