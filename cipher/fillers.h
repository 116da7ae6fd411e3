// The filler rule: which digits fill the body of an encoded text beside the
// payload, chosen from how often each digit already occurs. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// Makes `count` filler digits for `payload_digits` (ASCII digits). For the
// levels L = 0, 1, 2, ..., it visits the digits 0 to 9 in ascending order and
// appends every digit that occurs exactly L times so far (payload and fillers
// made before), stopping the moment `count` digits are made.
std::string make_filler_digits(std::string_view payload_digits, int count);

}  // namespace tessaly
