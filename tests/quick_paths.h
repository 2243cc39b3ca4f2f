// The builds of the quick path (records/usual_line.h) that this build has
// and this processor runs, for the tests that run on each: a test runs its
// body once per build, with the build's name in its failures, and leaves
// the tool's own choice in place afterwards.
#pragma once

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "records/usual_line.h"

class QuickPaths {
public:
    QuickPaths()
        : taken_(current_quick_path())
    {
    }
    ~QuickPaths() { take_quick_path(taken_); }
    QuickPaths(const QuickPaths&) = delete;
    QuickPaths& operator=(const QuickPaths&) = delete;
    QuickPaths(QuickPaths&&) = delete;
    QuickPaths& operator=(QuickPaths&&) = delete;

    template <class Test>
    void each(Test test)
    {
        for (const auto& [path, name] :
             {std::pair{quick_path::base, "base"}, std::pair{quick_path::avx2, "avx2"}}) {
            if (!take_quick_path(path)) continue;
            SCOPED_TRACE(std::string("quick path: ") + name);
            test();
        }
    }

private:
    quick_path taken_;
};
