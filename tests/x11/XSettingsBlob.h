/*
 * Builds test byte blobs in XSETTINGS layout in a chosen byte order. Int, Str and Colour each
 * append one record to FBody and raise FCount, and Bytes puts a 12-byte header before the records.
 * Every 16- and 32-bit number goes through U16 or U32, which write little-endian and reverse the
 * bytes when FMsb is set.
 */
#pragma once
// XSETTINGS blobs for the tests, in either byte order.
#include <cstdint>
#include <string>
#include <utility>

namespace kw::test {

// Builds a blob: settings of type 0 (int), 1 (string) or 2 (colour).
class TBlob {
 public:
  explicit TBlob(bool Msb) : FMsb(Msb) {}
  TBlob& Int(const std::string& Name, std::int32_t V) {
    Head(0, Name);
    U32(std::uint32_t(V));
    ++FCount;
    return *this;
  }
  TBlob& Str(const std::string& Name, const std::string& V) {
    Head(1, Name);
    U32(std::uint32_t(V.size()));
    FBody += V;
    Pad();
    ++FCount;
    return *this;
  }
  TBlob& Colour(const std::string& Name) {
    Head(2, Name);
    FBody += std::string(8, '\x7f');
    ++FCount;
    return *this;
  }
  std::string Bytes() const {
    TBlob h(FMsb);
    h.FBody += char(FMsb ? 1 : 0);
    h.FBody += std::string(3, '\0');
    h.U32(7);
    h.U32(FCount);
    return h.FBody + FBody;
  }

 private:
  void U16(std::uint32_t V) {
    char b[2] = {char(V & 0xFF), char(V >> 8)};
    if (FMsb) std::swap(b[0], b[1]);
    FBody.append(b, 2);
  }
  void U32(std::uint32_t V) {
    char b[4] = {char(V), char(V >> 8), char(V >> 16), char(V >> 24)};
    if (FMsb) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
    FBody.append(b, 4);
  }
  // Pads FBody, not the final blob. The padding still holds in the final blob because the header
  // from Bytes is 12 bytes, a multiple of four. For example, a 13-byte record head grows to 16.
  void Pad() {
    while (FBody.size() % 4) FBody += '\0';
  }
  void Head(char Type, const std::string& Name) {
    FBody += Type;
    FBody += '\0';
    U16(std::uint32_t(Name.size()));
    FBody += Name;
    Pad();
    U32(1);  // last-change serial
  }
  bool FMsb;
  std::uint32_t FCount = 0;
  std::string FBody;
};

}  // namespace kw::test
