/*
 * A fixed array of SIZE value-initialised elements whose operator[] asserts that the index is in
 * 0..SIZE-1.
 */
#pragma once
// Fixed-size array whose every index is checked.

#include "core/ArrayCheck.h"
#include "core/Assert.h"

template <class T, int SIZE>
class StaticArray {
public:
    T& operator[](int pos) {
        Assert(0 <= pos && pos < SIZE, "static-array.0-upto-pos-and-pos-below-size");
        if (0 <= pos && pos < SIZE) return _data[pos];
        // Out of range, both overloads return ArrayDetail::Stray<T>() instead of indexing _data.
        return ArrayDetail::Stray<T>();
    }

    const T& operator[](int pos) const {
        Assert(0 <= pos && pos < SIZE, "static-array.0-upto-pos-and-pos-below-size");
        if (0 <= pos && pos < SIZE) return _data[pos];
        return ArrayDetail::Stray<T>();
    }

    static constexpr int GetSize() { return SIZE; }

private:
    T _data[SIZE]{};
};
