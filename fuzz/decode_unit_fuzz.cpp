// decode_unit in protected mode must refuse or decode any input, never crash,
// and never read a text out of a unit that the key did not seal: whatever it
// decodes as a protected unit, sealing that text again gives the same unit.
// Short inputs are read as edits (a position and a digit each) of a sealed
// unit, so that the search gets past the check for nines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cipher/protected_key.h"
#include "cipher/unit_cipher.h"
#include "fuzz/fuzz_input.h"

namespace {

const tessaly::key_parameters& protected_parameters() {
  static const tessaly::key_parameters key = [] {
    tessaly::protected_master master{};
    for (std::size_t i = 0; i < master.size(); ++i) master[i] = static_cast<unsigned char>(i);
    return tessaly::key_parameters{20, 407, tessaly::protected_key::derive(master)};
  }();
  return key;
}

void check(const std::string& unit) {
  const tessaly::key_parameters& key = protected_parameters();
  const tessaly::unit_decode_result decoded = tessaly::decode_unit(unit, key);
  if (decoded.status != tessaly::decode_status::decoded ||
      tessaly::kind_of_unit(unit) != tessaly::unit_kind::protected_unit) {
    return;
  }
  int aacnt = 0;
  if (tessaly::encode_unit(decoded.text, key, aacnt).digits != unit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check(std::string(tessaly::fuzz::as_text(data, size)));
  if (size <= 64) {
    int aacnt = 0;
    std::string unit = tessaly::encode_unit("山田太郎", protected_parameters(), aacnt).digits;
    for (std::size_t i = 0; i + 2 < size; i += 3) {
      const std::size_t at = (data[i] << 8 | data[i + 1]) % unit.size();
      unit[at] = static_cast<char>('0' + data[i + 2] % 10);
    }
    check(unit);
  }
  return 0;
}
