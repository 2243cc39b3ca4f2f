// Texts with the padding that the tool's file buffer has past its bytes
// (`text_padding`, memory/log_file.h), for tests and benchmarks that hand
// their own strings to the searches, the matchers or the searcher: each
// search reads whole chunks past a text's end.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "base/heap_array.h"
#include "memory/log_file.h"

// A copy of a text followed by `text_padding` bytes of `fill` (zero, as the
// tool has them, unless a test says otherwise). It converts to a view of the
// text alone, valid as long as the copy lives.
class padded_text {
public:
    explicit padded_text(std::string_view text, char fill = '\0')
        : bytes_(text),
          size_(text.size())
    {
        bytes_.append(text_padding, fill);
    }

    std::string_view view() const noexcept { return {bytes_.data(), size_}; }
    operator std::string_view() const noexcept
    {
        return view();
    } // NOLINT(google-explicit-constructor)
    const char* begin() const noexcept { return bytes_.data(); }
    const char* end() const noexcept { return bytes_.data() + size_; }

private:
    std::string bytes_;
    std::size_t size_;
};

// A buffer for search_log holding `text` and the zero padding, as load_file
// leaves it; an empty buffer when memory runs out.
inline heap_array<char> padded_buffer(std::string_view text)
{
    heap_array<char> buffer;
    if (!set_capacity(buffer, text.size() + text_padding)) return buffer;
    std::memcpy(buffer.data.get(), text.data(), text.size());
    std::memset(buffer.data.get() + text.size(), 0, text_padding);
    buffer.size = text.size();
    return buffer;
}
