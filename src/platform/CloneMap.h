// Internal: maps the objects of a hierarchy being cloned to the lifelines of their clones,
// so that references inside the clone point at the clone, as they did in the original.
#pragma once

#include <utility>
#include <vector>

#include "platform/Object.h"

namespace engine::detail {

struct CloneMap {
    CloneMap();
    ~CloneMap();
    CloneMap(const CloneMap&) = delete;
    CloneMap& operator=(const CloneMap&) = delete;

    // Reserve the lifeline the clone of `original` will use, before any clone exists.
    Lifeline* Reserve(const Object& original);
    // The reserved lifeline for the clone of `original`, or null.
    Lifeline* Take(const Object& original);

    std::vector<std::pair<Lifeline*, Lifeline*>> pairs;
    // A clone made by a constructor other than the copy constructor (a scene object) takes
    // this lifeline.
    Lifeline* pendingForNext = nullptr;

private:
    CloneMap* _previous;
};

}  // namespace engine::detail
