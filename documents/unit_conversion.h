// The conversion that a document applies to each of its text units: the
// encoder on the encryption side, the decoder on the decryption side.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tessaly {

// Gives the converted text, or nothing for the limit error, which stops the
// conversion of the whole document.
using unit_conversion = std::function<std::optional<std::string>(const std::string& unit)>;

}  // namespace tessaly
