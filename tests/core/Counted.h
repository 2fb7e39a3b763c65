#pragma once
// An object that keeps a count of the living ones: one more from its construction to its destruction.

#include "core/Object.h"

struct Counted : public Interface {
    explicit Counted(int* alive) : _alive(alive) { ++*_alive; }
    ~Counted() override { --*_alive; }
    int* _alive = nullptr;
};
