// Texts of /proc and the control groups, as the kernel writes them, shared
// by the tests of their readers and of the facts read from a stand-in tree.
#pragma once

#include <string_view>

inline constexpr std::string_view meminfo = "MemTotal:       24680652 kB\n"
                                            "MemFree:        24162348 kB\n"
                                            "MemAvailable:   20000000 kB\n"
                                            "SwapCached:            0 kB\n"
                                            "SwapTotal:       4000000 kB\n"
                                            "SwapFree:        3000000 kB\n";
inline constexpr std::string_view v2_self = "0::/system.slice/web.service\n";
inline constexpr std::string_view v1_self =
    "12:pids:/web\n4:cpu,memory,cpuacct:/web\n1:name=systemd:/web\n";
inline constexpr std::string_view read_twice =
    "anon 50000000\nfile 3150000000\nactive_file 3140000000\ninactive_file 10000000\nshmem 0\n";
