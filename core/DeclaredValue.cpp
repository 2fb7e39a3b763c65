#include "core/DeclaredValue.h"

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
        if (Fits(p.prefix, p.suffix, name) && (best == nullptr || FixedSize(p) > FixedSize(*best))) best = &p;
    }
    return best == nullptr ? nullptr : &best->declaration;
}

void DeclaredValues::AddName(const std::string& name, const ValueDeclaration& declaration) {
    Names().emplace(name, declaration);
}

void DeclaredValues::AddPattern(const std::string& prefix, const std::string& suffix,
                                const ValueDeclaration& declaration) {
    Patterns().push_back(Pattern{prefix, suffix, declaration});
}
