// Generator of big form units for the benchmarks, in the layout in which the
// development environment writes them, matching the generated form (its form
// class and first component).
#ifndef BENCH_UNIT_GENERATOR_H_
#define BENCH_UNIT_GENERATOR_H_

#include <string>

namespace navro::bench {

// The source of unit `unit_name` with about `lines` lines (never fewer than
// about 60), CR LF line ends. The form class declares the form's first
// component and further fields, FormCreate, FormDestroy and many other
// methods. FormCreate, with a local declaration section, holds about a third
// of the lines; FormDestroy about a twentieth; the other methods share the
// rest. Bodies hold nested blocks (indented "end;" lines) and statements
// that name the form class with its qualifier, which the conversion renames.
std::string GenerateUnit(const std::string& unit_name, int lines);

}  // namespace navro::bench

#endif  // BENCH_UNIT_GENERATOR_H_
