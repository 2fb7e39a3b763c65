#pragma once
// The player values that the core is the first to use (those of higher layers are in their own
// StoredValues.h). Use a value only through its constant (tools/check-stored-values.sh).

#include "core/DeclaredValue.h"

namespace Values {

// What could not be read, kept aside after the name it was read under: a value of another type
// than the one declared for its name, a count, or a tank's records (an XML value under the same
// pattern); where an earlier value holds the name, the first free of it followed by 2, 3...
// It holds a value of any type; a load leaves it as it is.
inline const DeclaredValuePattern<Local, int> SET_ASIDE{"", " broken", 0};

// The parts of set-aside files that are back in the profile's values while their files still hold
// them (SetAsideReturns).
inline const DeclaredValue<Global, std::string> SET_ASIDE_RETURNED{"Set-aside parts returned", ""};

}  // namespace Values
