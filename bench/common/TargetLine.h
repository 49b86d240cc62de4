#pragma once

#include <string>

namespace bench {

// One target of the benchmarks' summary table, printed on standard output as one
// tab-separated line that bench/run-all.sh gathers from every program and every CPU
// count into its table:
//
//   TARGET <tab> what <tab> measured <tab> limit <tab> met|missed
//
// `what` names the row (the same text at every CPU count); `measured` and `limit` are
// shown as given, with their units.
void printTarget(const std::string& what, const std::string& measured, const std::string& limit,
                 bool met);

// printf-style formatting for the measured and limit texts.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace bench
