// Any bytes a peer sends: decoding either fails cleanly or yields a message that encodes back to
// exactly those bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/SingleInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = std::as_bytes(std::span(data, size));
  const auto message = platform::DecodeInstanceMessage(bytes);
  if (!message) return 0;
  const auto encoded = platform::EncodeInstanceMessage(*message);
  if (size != encoded.size() || std::memcmp(encoded.data(), data, size) != 0) std::abort();
  return 0;
}
