// Record decoding of both record kinds: any bytes decode without a fault, and decoding what was
// encoded gives the same bytes again (the codecs agree on every field's place and size).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "project/records.h"

namespace {

bw::RecordBytes Sized(const std::uint8_t* data, std::size_t size, std::size_t recordSize) {
  bw::RecordBytes bytes(recordSize, 0);
  for (std::size_t i = 0; i < size && i < recordSize; ++i) bytes[i] = data[i];
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bw::RecordBytes cabinetBytes = Sized(data, size, bw::kPrjRecordSize);
  const bw::RecordBytes once = bw::EncodePrj(bw::DecodePrj(cabinetBytes));
  if (bw::EncodePrj(bw::DecodePrj(once)) != once) std::abort();

  const bw::RecordBytes defaultsBytes = Sized(data, size, bw::kDefRecordSize);
  const bw::RecordBytes defaultsOnce = bw::EncodeDef(bw::DecodeDef(defaultsBytes));
  if (bw::EncodeDef(bw::DecodeDef(defaultsOnce)) != defaultsOnce) std::abort();
  return 0;
}
