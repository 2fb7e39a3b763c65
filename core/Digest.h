#pragma once
// FNV-1a over every byte given, with a separator after each piece: a short mark of texts, which
// tells whether they are still the ones it was made of.

#include <cstdint>
#include <cstdio>
#include <string>

class Digest {
public:
    void Add(const std::string& text) {
        for (unsigned char c : text) Byte(c);
        Byte(0);
    }
    // Sixteen lower-case hexadecimal digits.
    std::string Hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(_hash));
        return text;
    }

private:
    void Byte(unsigned char c) {
        _hash ^= c;
        _hash *= 1099511628211ULL;
    }
    std::uint64_t _hash = 14695981039346656037ULL;
};
