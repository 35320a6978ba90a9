/*
 * TStream builds whole-buffer reads and writes, copying and size on three virtual primitives.
 * TMemoryStream owns a growable byte vector, TReadOnlyMemoryStream reads bytes owned elsewhere,
 * and TFileStream wraps a stdio FILE.
 */
#include "platform/rtl/Streams.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

namespace kw {

// Seeking to the end gives the size, and the old position is restored afterwards.
std::int64_t TStream::GetSize() {
  const std::int64_t pos = Seek(0, soCurrent);
  const std::int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

// TMemoryStream and TFileStream override this, while TReadOnlyMemoryStream keeps the throwing
// version.
void TStream::SetSize(std::int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* Buffer, std::int64_t Count) {
  // A Count of 0 does nothing, and a short transfer raises.
  if (Count < 0 || (Count > 0 && Read(Buffer, Count) != Count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
  if (Count < 0 || (Count > 0 && Write(Buffer, Count) != Count)) throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& Source, std::int64_t Count) {
  // A Count of 0 rewinds Source and copies all of it, whatever its position was.
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.GetSize();
  }
  // Chunks are at most 64 KiB, so a Count of 100000 moves 65536 bytes and then 34464 bytes.
  std::vector<std::uint8_t> buf(static_cast<size_t>(std::min<std::int64_t>(Count, 1 << 16)));
  std::int64_t left = Count;
  while (left > 0) {
    const std::int64_t n = std::min<std::int64_t>(left, static_cast<std::int64_t>(buf.size()));
    Source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    left -= n;
  }
  return Count;
}

std::vector<std::uint8_t> TStream::ReadAll() {
  const std::int64_t left = GetSize() - GetPosition();
  // When the position is past the end, left is negative and the result is empty.
  std::vector<std::uint8_t> r(static_cast<size_t>(std::max<std::int64_t>(left, 0)));
  if (!r.empty()) ReadBuffer(r.data(), static_cast<std::int64_t>(r.size()));
  return r;
}

// A negative target is clamped to 0, but nothing limits it to Size, so the position may lie past
// the end: Pos 10, Offset -20, soCurrent gives 0.
static std::int64_t SeekIn(std::int64_t Pos, std::int64_t Size, std::int64_t Offset, TSeekOrigin Origin) {
  const std::int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? Pos : Size;
  return std::max<std::int64_t>(0, base + Offset);
}

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
  // The count is clamped between 0 and the bytes left, so a position past the end reads nothing.
  const std::int64_t n = std::clamp<std::int64_t>(GetSize() - FPos, 0, std::max<std::int64_t>(Count, 0));
  if (n > 0) std::memcpy(Buffer, FData.data() + FPos, static_cast<size_t>(n));
  FPos += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
  if (Count <= 0) return 0;
  // Writing past the end grows the vector and zero-fills the gap, so with a size of 4, a position
  // of 10 and a write of 2 the size becomes 12 and bytes 4 to 9 are zero.
  if (FPos + Count > GetSize()) FData.resize(static_cast<size_t>(FPos + Count));
  std::memcpy(FData.data() + FPos, Buffer, static_cast<size_t>(Count));
  FPos += Count;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  return FPos = SeekIn(FPos, GetSize(), Offset, Origin);
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
  FData.resize(static_cast<size_t>(std::max<std::int64_t>(NewSize, 0)));
  // Shrinking pulls the position back to the new end.
  FPos = std::min(FPos, GetSize());
}

void TMemoryStream::LoadFromStream(TStream& S) {
  S.SetPosition(0);
  FData.assign(static_cast<size_t>(S.GetSize()), 0);
  if (!FData.empty()) S.ReadBuffer(FData.data(), GetSize());
  FPos = 0;
}

void TMemoryStream::LoadFromFile(std::string_view FileName) {
  FData = ReadFileBytes(FileName);
  FPos = 0;
}

void TMemoryStream::SaveToStream(TStream& S) {
  // The whole buffer is written, whatever FPos is, at S's current position.
  if (!FData.empty()) S.WriteBuffer(FData.data(), GetSize());
}

void TMemoryStream::SaveToFile(std::string_view FileName) { WriteFileBytes(FileName, FData.data(), FData.size()); }

std::int64_t TReadOnlyMemoryStream::Read(void* Buffer, std::int64_t Count) {
  const std::int64_t n = std::clamp<std::int64_t>(FSize - FPos, 0, std::max<std::int64_t>(Count, 0));
  if (n > 0) std::memcpy(Buffer, FData + FPos, static_cast<size_t>(n));
  FPos += n;
  return n;
}

std::int64_t TReadOnlyMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  return FPos = SeekIn(FPos, FSize, Offset, Origin);
}

TFileStream::TFileStream(std::string_view FileName, std::uint16_t Mode) : FFileName(NormalizeDelimiters(FileName)) {
  // Only the low two bits are checked, so share flags are ignored; fmOpenWrite also opens "r+b",
  // which needs an existing file.
  const char* m = Mode == fmCreate ? "w+b" : ((Mode & 3) == fmOpenRead ? "rb" : "r+b");
  FFile = std::fopen(FFileName.c_str(), m);
  if (!FFile) {
    // errno is read at once, before Format or allocation can change it.
    const std::string why = std::strerror(errno);
    if (Mode == fmCreate) throw EFCreateError(Format("Cannot create file \"%s\". %s", FFileName, why));
    throw EFOpenError(Format("Cannot open file \"%s\". %s", FFileName, why));
  }
}

TFileStream::~TFileStream() {
  if (FFile) std::fclose(FFile);
}

std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count) {
  if (Count <= 0) return 0;
  return static_cast<std::int64_t>(std::fread(Buffer, 1, static_cast<size_t>(Count), FFile));
}

std::int64_t TFileStream::Write(const void* Buffer, std::int64_t Count) {
  if (Count <= 0) return 0;
  return static_cast<std::int64_t>(std::fwrite(Buffer, 1, static_cast<size_t>(Count), FFile));
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  const int w = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  if (std::fseek(FFile, Offset, w) != 0) return std::ftell(FFile);
  return std::ftell(FFile);
}

void TFileStream::SetSize(std::int64_t NewSize) {
  // Buffered writes are flushed first so that they do not land after the truncation.
  std::fflush(FFile);
  if (ftruncate(fileno(FFile), NewSize) != 0) throw EWriteError(Format("Cannot resize file \"%s\"", FFileName));
}

}  // namespace kw
