// Growable arrays whose growth can fail softly.
//
// Every large buffer of a run (the file's bytes, the records, the report's
// buffer) is `malloc`'d memory of trivially copyable elements grown by
// `realloc`, so that running out of memory is a `false` the caller turns
// into its phase's message, never an exception, and a large array can grow
// by moving pages instead of copying where the C library does that.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <type_traits>

struct free_memory {
    void operator()(void* memory) const noexcept { std::free(memory); }
};

template <class T>
struct heap_array {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "elements are moved by realloc and never destroyed");

    std::unique_ptr<T, free_memory> data;
    std::size_t size = 0;     // elements in use
    std::size_t capacity = 0; // elements allocated
};

// Makes room for exactly `capacity` elements, keeping the first `size`
// (`capacity` >= `size`). False, with `array` unchanged, when memory runs out.
template <class T>
bool set_capacity(heap_array<T>& array, std::size_t capacity) noexcept
{
    assert(capacity >= array.size);
    if (capacity == 0 || capacity > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
        return false;
    }
    void* moved = std::realloc(array.data.get(), capacity * sizeof(T));
    if (moved == nullptr) return false;
    static_cast<void>(array.data.release()); // now owned by `moved`
    array.data.reset(static_cast<T*>(moved));
    array.capacity = capacity;
    return true;
}
