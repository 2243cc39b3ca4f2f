#include "report/printer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <utility>

#include "base/heap_array.h"
#include "memory/log_file.h"
#include "records/simd8.h"

namespace {

constexpr std::size_t buffer_bytes = std::size_t{1} << 20;

struct buffered_output {
    output_stream stream;
    heap_array<char> buffer;
    write_result result = write_result::written;
};

bool ok(const buffered_output& out) noexcept
{
    return out.result == write_result::written;
}

void write_out(buffered_output& out, std::string_view bytes)
{
    if (ok(out)) out.result = write_all(out.stream, bytes);
}

bool flush(buffered_output& out)
{
    write_out(out, std::string_view(out.buffer.data.get(), out.buffer.size));
    out.buffer.size = 0;
    return ok(out);
}

// A piece that does not fit in what is left of the buffer: the buffer goes
// out first, and a piece as large as the buffer goes out straight.
void put_past_buffer(buffered_output& out, std::string_view piece)
{
    if (!flush(out)) return;
    if (piece.size() >= out.buffer.capacity) {
        write_out(out, piece);
        return;
    }
    std::memcpy(out.buffer.data.get(), piece.data(), piece.size());
    out.buffer.size = piece.size();
}

inline void put(buffered_output& out, std::string_view piece)
{
    if (piece.size() > out.buffer.capacity - out.buffer.size) {
        put_past_buffer(out, piece);
        return;
    }
    std::memcpy(out.buffer.data.get() + out.buffer.size, piece.data(), piece.size());
    out.buffer.size += piece.size();
}

// The fast path builds a block from pieces of fixed size, each copied whole
// and then counted for its true length only, so that every copy has a size
// known when compiling: a piece may write past its text, into room that the
// next piece writes over and that the block's bound leaves free. A row's
// piece is its value and the text up to the next value; a label comes with
// that text from a table made when compiling, and the block's first piece,
// with its number, is longer than the others.
constexpr std::size_t piece_room = 32;
constexpr std::size_t head_room = 48;

template <std::size_t Room>
struct padded {
    std::array<char, Room> bytes{};
    std::size_t size = 0;
};
using padded_piece = padded<piece_room>;

template <std::size_t Room>
constexpr void append(padded<Room>& piece, std::string_view text) noexcept
{
    for (char c : text) piece.bytes[piece.size++] = c;
}

// Where the fast path finds a row's value: the block's number, a field that
// the log holds, or a label, one of a fixed list. Each switch on a field
// below names every field, so that a field added to the layout is a warning
// until each of them says where its value is.
enum class value_source { number, log, label };

constexpr value_source source_of(block_field field) noexcept
{
    switch (field) {
    case block_field::number:
        return value_source::number;
    case block_field::ip:
    case block_field::status:
        return value_source::log;
    case block_field::os:
    case block_field::browser:
        return value_source::label;
    }
    return value_source::log;
}

constexpr bool shows_label(block_field field) noexcept
{
    return source_of(field) == value_source::label;
}

// The labels of a row that shows one: how many, and each of them.
constexpr std::size_t label_count(block_field field) noexcept
{
    switch (field) {
    case block_field::os:
        return os_rules.size() + 1;
    case block_field::browser:
        return browser_rules.size() + 1;
    case block_field::number:
    case block_field::ip:
    case block_field::status:
        break;
    }
    return 0;
}

constexpr std::string_view label_of(block_field field, std::size_t index) noexcept
{
    const auto rule = static_cast<std::uint8_t>(index);
    switch (field) {
    case block_field::os:
        return os_label(rule);
    case block_field::browser:
        return browser_label(rule);
    case block_field::number:
    case block_field::ip:
    case block_field::status:
        break;
    }
    return {};
}

// What follows the value of row `row` up to the next row's value: the rest of
// its line and the next line's label, or the block's end after the last.
constexpr std::string_view next_label(std::size_t row) noexcept
{
    return row + 1 < block_lines.size() ? block_lines[row + 1].label : block_end;
}

constexpr padded_piece tail_of(std::size_t row) noexcept
{
    padded_piece tail;
    append(tail, block_lines[row].after);
    append(tail, "\n");
    append(tail, next_label(row));
    return tail;
}

// Every row's text besides a value of the log fits in one padded piece.
constexpr bool pieces_fit = [] {
    for (std::size_t row = 0; row < block_lines.size(); ++row) {
        const block_field field = block_lines[row].field;
        std::size_t longest = 0;
        if (source_of(field) == value_source::number) {
            if (block_lines[row].label.size() + number_digits + tail_of(row).size > head_room) {
                return false;
            }
            continue;
        }
        for (std::size_t i = 0; shows_label(field) && i < label_count(field); ++i) {
            longest = std::max(longest, label_of(field, i).size());
        }
        if (longest + tail_of(row).size > piece_room) return false;
    }
    return true;
}();
static_assert(pieces_fit, "every piece of a block fits in a padded piece");
static_assert(
    [] {
        std::size_t numbers = 0;
        for (const block_line& line : block_lines) {
            if (line.field == block_field::number) ++numbers;
        }
        return numbers == 1 && block_lines.front().field == block_field::number;
    }(),
    "a block begins with its number, and shows it once: the first piece counts it up");

// For a row that shows a label: each label of its list with the text after it.
template <std::size_t Row>
constexpr auto label_pieces = [] {
    std::array<padded_piece, label_count(block_lines[Row].field)> pieces{};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        append(pieces[i], label_of(block_lines[Row].field, i));
        const padded_piece tail = tail_of(Row);
        append(pieces[i], std::string_view(tail.bytes.data(), tail.size));
    }
    return pieces;
}();

template <std::size_t Row>
constexpr padded_piece row_tail = tail_of(Row);

// The block's first piece: the first label, the digits of the number, and
// the text up to the next value. The number counts up in place.
struct numbered_head {
    padded<head_room> piece;
    std::size_t digits = 0;
};

void set_number(numbered_head& head, std::size_t number) noexcept
{
    head.piece = {};
    append(head.piece, block_lines.front().label);
    char* first = head.piece.bytes.data() + head.piece.size;
    const std::to_chars_result written = std::to_chars(first, first + number_digits, number);
    head.digits = static_cast<std::size_t>(written.ptr - first);
    head.piece.size += head.digits;
    const padded_piece tail = row_tail<0>;
    append(head.piece, std::string_view(tail.bytes.data(), tail.size));
}

void count_up(numbered_head& head, std::size_t number) noexcept
{
    char* digits = head.piece.bytes.data() + block_lines.front().label.size();
    std::size_t at = head.digits;
    while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
    if (at == 0) {
        set_number(head, number); // one digit more
        return;
    }
    ++digits[at - 1];
}

template <std::size_t Room>
char* put_padded(char* at, const padded<Room>& piece) noexcept
{
    std::memcpy(at, piece.bytes.data(), Room);
    return at + piece.size;
}

// A value of the log: copied in a fixed size when it fits in one, which may
// read into the padding past the log's text.
static_assert(piece_room <= text_padding);
char* put_value(char* at, std::string_view value, [[maybe_unused]] const char* text_end) noexcept
{
    assert(value.data() + value.size() <= text_end);
    if (value.size() <= piece_room) {
        std::memcpy(at, value.data(), piece_room);
    } else {
        std::memcpy(at, value.data(), value.size());
    }
    return at + value.size();
}

// The value of a row that the log holds. Inlined wherever it is called, so
// that the fast path reads each value straight from the record.
[[gnu::always_inline]] inline std::string_view
log_value(std::string_view text, const log_entry& entry, block_field field) noexcept
{
    switch (field) {
    case block_field::ip:
        return ip_of(text, entry);
    case block_field::status:
        return status_of(text, entry);
    case block_field::number:
    case block_field::os:
    case block_field::browser:
        break;
    }
    return {};
}

// The rule index of a row that shows a label.
std::size_t label_index(const log_entry& entry, block_field field) noexcept
{
    switch (field) {
    case block_field::os:
        return entry.labels.os;
    case block_field::browser:
        return entry.labels.browser;
    case block_field::number:
    case block_field::ip:
    case block_field::status:
        break;
    }
    return 0;
}

// The values of a block's rows that the log holds, by row; the others empty.
// Inlined wherever it is called, as log_value is: the fast path and its
// check on a terminal both take their values from here.
using log_values = std::array<std::string_view, block_lines.size()>;

[[gnu::always_inline]] inline log_values log_values_of(std::string_view text,
                                                       const log_entry& entry) noexcept
{
    log_values values{};
    for (std::size_t row = 0; row < block_lines.size(); ++row) {
        const block_field field = block_lines[row].field;
        if (source_of(field) == value_source::log) values[row] = log_value(text, entry, field);
    }
    return values;
}

template <std::size_t Row>
char* put_row(char* at, const numbered_head& head, const log_values& values, const char* text_end,
              const log_entry& entry) noexcept
{
    constexpr block_field field = block_lines[Row].field;
    if constexpr (source_of(field) == value_source::number) {
        return put_padded(at, head.piece);
    } else if constexpr (source_of(field) == value_source::label) {
        const auto& pieces = label_pieces<Row>;
        return put_padded(at, pieces[std::min(label_index(entry, field), pieces.size() - 1)]);
    } else {
        at = put_value(at, values[Row], text_end);
        return put_padded(at, row_tail<Row>);
    }
}

template <std::size_t... Row>
char* put_block(char* at, const numbered_head& head, const log_values& values, const char* text_end,
                const log_entry& entry, std::index_sequence<Row...> /*rows*/) noexcept
{
    ((at = put_row<Row>(at, head, values, text_end, entry)), ...);
    return at;
}

// The room that the fast path needs for a block besides its values of the
// log: each row's other text fits in its piece, and a piece copied whole
// writes at most a piece past the block's end.
constexpr std::size_t fast_path_room = head_room + block_lines.size() * piece_room;

// What the block of `entry`, a record of a line of `text`, shows.
block_values block_values_of(std::string_view text, const log_entry& entry) noexcept
{
    return {.ip = ip_of(text, entry),
            .os = os_label(entry.labels.os),
            .browser = browser_label(entry.labels.browser),
            .status = status_of(text, entry)};
}

// The labels are the tool's own text, which a terminal may be given as it
// is: only the values of the log need a look there.
static_assert(
    [] {
        for (const block_line& line : block_lines) {
            for (std::size_t i = 0; shows_label(line.field) && i < label_count(line.field); ++i) {
                for (const char c : label_of(line.field, i)) {
                    if (!value_byte_shown_as_is(static_cast<unsigned char>(c))) return false;
                }
            }
        }
        return true;
    }(),
    "every label goes to a terminal as it is");

// Whether a terminal may be given every value of the log in the block of
// `entry` as it is. It takes the values from log_values_of, as the fast path
// does, so that every row the fast path writes is a row it looks at. It
// stays out of the loop of write_report, so that the values of the fast path
// stay in registers there.
[[gnu::noinline]] bool all_values_shown_as_is(std::string_view text,
                                              const log_entry& entry) noexcept
{
    const log_values values = log_values_of(text, entry);
    return std::all_of(values.begin(), values.end(), value_all_shown_as_is);
}

// The block of record `number` for a terminal. It stays out of the loop of
// write_report, which then costs a test of one flag a block more.
[[gnu::noinline]] void put_terminal_block(buffered_output& out, std::size_t number,
                                          const block_values& values)
{
    put_terminal_entry_block(number, values, [&out](std::string_view text) { put(out, text); });
}

// The printer reads each record's values from the log, far behind where the
// search left the cache on a large log, and would wait for memory at every
// block; so it asks for the values of a record some blocks ahead, as far as
// measured best among 16, 32, 64 and 128 (bench/README.md).
constexpr std::size_t blocks_ahead = 64;

void prefetch_values(std::string_view text, const log_entry& entry) noexcept
{
    simd8::prefetch(text.data() + entry.at);
    simd8::prefetch(text.data() + entry.status_at);
}

} // namespace

write_result write_report(output_stream stream, const searched_log& log)
{
    if (log.entries.size == 0) return write_result::written;
    buffered_output out{stream, {}};
    if (!set_capacity(out.buffer, buffer_bytes)) return write_result::failed;
    const bool terminal = is_terminal(stream);
    const std::string_view text = log_text(log);
    const log_entry* entries = log.entries.data.get();
    numbered_head head;
    set_number(head, 1);
    for (std::size_t i = 0; i < log.entries.size; ++i) {
        if (i > 0) count_up(head, i + 1);
        if (i + blocks_ahead < log.entries.size) prefetch_values(text, entries[i + blocks_ahead]);
        const log_entry& entry = entries[i];
        // On a terminal, a value of the log with a byte that it would act on
        // sends the block the slow way.
        if (terminal && !all_values_shown_as_is(text, entry)) [[unlikely]] {
            put_terminal_block(out, i + 1, block_values_of(text, entry));
            if (!ok(out)) return out.result;
            continue;
        }
        // A block that surely fits goes in without a check per piece.
        const log_values values = log_values_of(text, entry);
        std::size_t most = fast_path_room;
        for (std::string_view value : values) most += value.size();
        if (most <= out.buffer.capacity - out.buffer.size) {
            char* at = out.buffer.data.get() + out.buffer.size;
            at = put_block(at, head, values, text.data() + text.size(), entry,
                           std::make_index_sequence<block_lines.size()>{});
            out.buffer.size = static_cast<std::size_t>(at - out.buffer.data.get());
            continue;
        }
        put_entry_block(i + 1, block_values_of(text, entry),
                        [&out](std::string_view piece) { put(out, piece); });
        if (!ok(out)) return out.result;
    }
    flush(out);
    return out.result;
}
