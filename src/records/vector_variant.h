// The name of the vector unit that a file is built for, as an inline
// namespace around every inline function of the vector code and of the
// headers that the quick path includes (simd8.h, byte_search.h,
// usual_line_path.h, log_entry.h).
//
// An inline function is one function to the linker, which keeps one copy of
// it among those of every file: a copy built for AVX2 could then serve the
// code built for every processor. A file built for another unit defines
// LOGREPORT_SIMD_VARIANT before any include, so that its copies are functions
// of their own; every other file gets `base`.
#pragma once

#if !defined(LOGREPORT_SIMD_VARIANT)
#define LOGREPORT_SIMD_VARIANT base
#endif
