/*
 * Registry behind declared values: exact names in a map and built-name patterns in a list, filled
 * by AddName and AddPattern as declarations are constructed. Find tries the exact name first and
 * then the best-fitting pattern. Between and OneOf build Usable tests together with their wording
 * for the player.
 */
#include "core/DeclaredValue.h"

#include <climits>
#include <map>
#include <vector>

namespace {

struct Pattern {
    std::string prefix;
    std::string suffix;
    ValueDeclaration declaration;
};

// Filled while the program's constants are made, so reached through functions.
std::map<std::string, ValueDeclaration>& Names() {
    static std::map<std::string, ValueDeclaration> names;
    return names;
}
std::vector<Pattern>& Patterns() {
    static std::vector<Pattern> patterns;
    return patterns;
}

std::size_t FixedSize(const Pattern& p) { return p.prefix.size() + p.suffix.size(); }

}  // namespace

// The name must be longer than prefix plus suffix, so the part between them is never empty.
bool DeclaredValues::Fits(const std::string& prefix, const std::string& suffix, const std::string& name) {
    return name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const ValueDeclaration* DeclaredValues::Find(const std::string& name) {
    const auto declared = Names().find(name);
    if (declared != Names().end()) return &declared->second;
    // The pattern with the most fixed text wins.
    const Pattern* best = nullptr;
    for (const Pattern& p : Patterns()) {
        // Strict > keeps the first-added of equally long patterns.
        if (Fits(p.prefix, p.suffix, name) && (best == nullptr || FixedSize(p) > FixedSize(*best))) best = &p;
    }
    return best == nullptr ? nullptr : &best->declaration;
}

Usable<int> DeclaredValues::Between(int low, int high) {
    std::string unusable;
    if (low > INT_MIN) unusable = "below " + std::to_string(low);
    // Between(1, 10) gives "a whole number below 1 or above 10". A bound at INT_MIN or INT_MAX
    // drops its half, so Between(0, INT_MAX) gives "a whole number below 0".
    if (high < INT_MAX) unusable += (unusable.empty() ? "above " : " or above ") + std::to_string(high);
    return Usable<int>{[low, high](const int& value) { return low <= value && value <= high; },
                       "a whole number " + unusable};
}

Usable<std::string> DeclaredValues::OneOf(const std::vector<std::string>& texts) {
    std::string listed;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // {"a", "b", "c"} is listed as "a, b or c".
        listed += (i == 0 ? "" : i + 1 == texts.size() ? " or " : ", ") + texts[i];
    }
    return Usable<std::string>{
        [texts](const std::string& value) {
            for (const std::string& text : texts) {
                if (value == text) return true;
            }
            return false;
        },
        "a text other than " + listed};
}

void DeclaredValues::AddName(const std::string& name, const ValueDeclaration& declaration) {
    // emplace keeps the first declaration of a name; a later one with the same name is ignored.
    Names().emplace(name, declaration);
}

void DeclaredValues::AddPattern(const std::string& prefix, const std::string& suffix,
                                const ValueDeclaration& declaration) {
    Patterns().push_back(Pattern{prefix, suffix, declaration});
}
