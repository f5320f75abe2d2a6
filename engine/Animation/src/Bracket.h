#pragma once
// The two neighbours of a value in a sorted sequence (keys by time, blend motions by threshold) and the
// fraction between them. Before the first, both are the first; past the last, both are the last.
#include <cstddef>

namespace Engine::AnimationDetail {

struct Bracket {
    std::size_t lower = 0;
    std::size_t upper = 0;
    float fraction = 0;  // 0 at lower, 1 at upper
};

// `at(i)` is the position of element i; `count` is at least 1. Few elements: a linear walk beats a search.
template <class At>
Bracket Find(std::size_t count, float value, At at) {
    if (!(value > at(0))) return {0, 0, 0.0f};
    if (value >= at(count - 1)) return {count - 1, count - 1, 0.0f};
    std::size_t i = 1;
    while (at(i) < value) ++i;
    const float span = at(i) - at(i - 1);
    return {i - 1, i, span > 0.0f ? (value - at(i - 1)) / span : 1.0f};
}

}  // namespace Engine::AnimationDetail
