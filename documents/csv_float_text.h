// The text of a float cell: the shortest decimal form that reads back as the
// same double, positional from 1e-4 to below 1e16 ("0.0001", "12.0",
// "9999999999999998.0"), otherwise digits with an exponent of a sign and at
// least two digits ("1e-05", "1e+16", "1.2345678901234568e+16"). Pure; any
// thread.
#pragma once

#include <string>

namespace tessaly {

// `value` must be finite; the reader never makes anything else.
std::string float_text(double value);

}  // namespace tessaly
