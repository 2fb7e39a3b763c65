#pragma once
// The player values that the aquarium is the first to use (those of lower layers are in their
// own StoredValues.h). Use a value only through its constant (tools/check-stored-values.sh).

#include <climits>
#include <string>

#include "core/DeclaredValue.h"

namespace Values {

// The tutorial of a new player, and its first shop visit in this run.
inline const DeclaredValue<Local, bool> WANT_TUTORIAL{"Want tutorial", false};
inline const DeclaredValue<Local, bool> FIRST_SHOP_TUTORIAL_STARTED{"temp:First shop tutorial started", false};
inline const DeclaredValue<Local, bool> FIRST_SHOP_TUTORIAL_COMPLETE{"temp:First shop tutorial complete", false};

// The fish's wishes and love.
inline const DeclaredValue<Local, bool> IN_LOVE{"inLove", false};
inline const DeclaredValue<Local, bool> FISH_WISH_VISIBLE{"FishWishVisible", false};
inline const DeclaredValue<Local, bool> FIRST_FISH_WISH{"FirstFishWish", false};

inline const DeclaredValue<Local, bool> FISH_FEEDER_BOUGHT{"Fish feeder bought", false};
inline const DeclaredValue<Local, bool> HAS_100_PERCENTS{"Has 100 percents reached", false};

// The shop's tips: the one on show, when the last indicator tip came, and the tips given once.
inline const DeclaredValue<Local, std::string> CURRENT_TIP{"Current Tip", ""};
inline const DeclaredValue<Local, int> SPAM_TIME{"Spam Time", 0};
inline const DeclaredValue<Local, std::string> SPECIAL_TIPS{"SpecialTips", ""};
inline const DeclaredValue<Local, bool> TIP_FIRST_CUP{"tipFirstCup", false};
inline const DeclaredValue<Local, bool> TIP_FIRST_LOSING{"tipFirstLosing", false};
inline const DeclaredValue<Local, bool> TIP_TWO_CUP{"tipTwoCup", false};

// How many of a fish or an item a tank holds, after the tank's number and the kind: "1 Neon amount";
// more than any player owns is no count.
constexpr int MAX_COUNT = 10000;
inline const DeclaredValuePattern<Local, int> AMOUNT{"", " amount", 0, DeclaredValues::Between(0, MAX_COUNT)};
// The last purchase of a tank and how often in a row, after the tank's number.
inline const DeclaredValuePattern<Local, std::string> LAST_BUYING{"", " LastBuying", ""};
inline const DeclaredValuePattern<Local, int> SAME_BUYING{"", " SameBuying", 0};
// A tank's meters, after the tank's number (the content names them): the level each has reached
// (far below the top of an int, so that a purchase on top of it never overflows), its bar's fill,
// and the percent of the cup's range with that percent's colour.
constexpr int MAX_METER_LEVEL = 1000000000;
inline const DeclaredValuePattern<Local, int> FISH_LEVEL{"", " fish level", 0, DeclaredValues::Between(0, MAX_METER_LEVEL)};
inline const DeclaredValuePattern<Local, int> BEAUTY_LEVEL{"", " beauty level", 0,
                                                           DeclaredValues::Between(0, MAX_METER_LEVEL)};
inline const DeclaredValuePattern<Local, int> COMFORT_LEVEL{"", " comfort level", 0,
                                                            DeclaredValues::Between(0, MAX_METER_LEVEL)};
inline const DeclaredValuePattern<Local, float> FISH_INDICATOR{"", " Fish indicator value", 0.0f};
inline const DeclaredValuePattern<Local, float> BEAUTY_INDICATOR{"", " Beauty indicator value", 0.0f};
inline const DeclaredValuePattern<Local, float> COMFORT_INDICATOR{"", " Comfort indicator value", 0.0f};
inline const DeclaredValuePattern<Local, int> FISH_PERCENT{"", " fish percent", 0};
inline const DeclaredValuePattern<Local, int> BEAUTY_PERCENT{"", " beauty percent", 0};
inline const DeclaredValuePattern<Local, int> COMFORT_PERCENT{"", " comfort percent", 0};
inline const DeclaredValuePattern<Local, std::string> FISH_COLOR{"", " fish color", "white"};
inline const DeclaredValuePattern<Local, std::string> BEAUTY_COLOR{"", " beauty color", "white"};
inline const DeclaredValuePattern<Local, std::string> COMFORT_COLOR{"", " comfort color", "white"};
// A cup the player has not yet seen lit, after the tank's number and the cup: "1 Bronze cup dark".
inline const DeclaredValuePattern<Local, bool> CUP_DARK{"", " cup dark", true};
// A tank's equipment, after the tank's number (the piece's receiver name).
inline const Usable<std::string> EQUIPMENT_STATES = DeclaredValues::OneOf({"None", "Bought", "Upgraded"});
inline const DeclaredValuePattern<Local, std::string> COMPRESSOR{"", " Compressor", "None", EQUIPMENT_STATES};
inline const DeclaredValuePattern<Local, std::string> THERMOREGULATOR{"", " Thermoregulator", "None", EQUIPMENT_STATES};
inline const DeclaredValuePattern<Local, std::string> AQUA_FILTER{"", " Aqua filter", "None", EQUIPMENT_STATES};
inline const DeclaredValuePattern<Local, std::string> SUNLIGHT{"", " Sunlight", "None", EQUIPMENT_STATES};
inline const DeclaredValuePattern<Local, std::string> FISH_FEEDER{"", " Fish feeder", "None", EQUIPMENT_STATES};
// Help given once, after the receiver name of the control that gives it.
inline const DeclaredValuePattern<Local, bool> HELP_SHOWN{"", " help shown", false};
inline const DeclaredValuePattern<Local, bool> POINTER_SHOWN{"", " shown", false};

// Named by the content and the scripts: the tank behind the level's board (its records, made anew
// for each level) and the layout behind the next level's board (its number), and the money the
// aquarium's display showed last, from which it counts.
inline const DeclaredXmlValue BACKGROUND_BOTTOM{"BackGround bottom"};
inline const DeclaredValue<Local, std::string> BACKGROUND_LAYOUT{"BackGround layout", "1"};
inline const DeclaredValue<Local, int> MONEY_SHOWN{"Money shown", 0, DeclaredValues::Between(0, INT_MAX)};

}  // namespace Values
