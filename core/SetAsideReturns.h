#pragma once
// Parts taken back out of set-aside files into the profile's values (a tank's records that can be
// shown again). The profile notes which parts of which file it holds (Values::SET_ASIDE_RETURNED)
// and is saved with them first; each file is then written again without them
// (SetAsideFile::KeepAllBut) and the note goes. A stop at any moment leaves every part in the
// profile or in its file, and a part in both is known by the note: never taken back twice.

#include <cstddef>
#include <string>

namespace SetAsideReturns {

// The part at the place (from 0) of the set-aside file with the digest is now in the profile.
void Note(const std::string& file, const std::string& digest, std::size_t place);
// Whether the profile holds that part already.
bool IsNoted(const std::string& file, const std::string& digest, std::size_t place);
// Each file noted goes without its noted parts, and the note of it goes (one that failed stays for
// the next time); for a profile saved or loaded whole, which holds the parts.
void Finish();
// The notes go and the files stay as they are: for a profile not read whole, which may lack the parts.
void Forget();

}  // namespace SetAsideReturns
