// Bytes shown in a message of the fuzz targets: printable ASCII as it is,
// a quote and a backslash escaped, every other byte as \xHH, so that a
// failing input can be read and pasted back.
#pragma once

#include <string>
#include <string_view>

inline std::string escaped(std::string_view bytes)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        }
    }
    out += '"';
    return out;
}
