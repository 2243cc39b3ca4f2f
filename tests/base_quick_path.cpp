// Linked into logreport_base_path alone, never into the tool: the same
// program with its quick path on the build for every processor of its
// family, chosen before `main` runs, so that the command-line tests run that
// path on a processor that has a wider one.
#include "records/usual_line.h"

namespace {

[[maybe_unused]] const bool base_taken = take_quick_path(quick_path::base);

} // namespace
