#pragma once
// Byte streams: the abstract stream, memory and file streams.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

enum TSeekOrigin : std::uint8_t { soBeginning, soCurrent, soEnd };

// File open modes (subset of the platform's values).
constexpr std::uint16_t fmOpenRead = 0x0000;
constexpr std::uint16_t fmOpenWrite = 0x0001;
constexpr std::uint16_t fmOpenReadWrite = 0x0002;
constexpr std::uint16_t fmShareDenyWrite = 0x0020;
constexpr std::uint16_t fmCreate = 0xFF00;

class TStream {
 public:
  virtual ~TStream() = default;
  // Partial reads and writes: return the number of bytes moved.
  virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
  virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

  std::int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t P) { Seek(P, soBeginning); }
  virtual std::int64_t GetSize();
  virtual void SetSize(std::int64_t NewSize);

  // Whole reads and writes: raise EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* Buffer, std::int64_t Count);
  void WriteBuffer(const void* Buffer, std::int64_t Count);
  // Copies Count bytes from Source (all of it from the start when Count is 0).
  std::int64_t CopyFrom(TStream& Source, std::int64_t Count);
  std::vector<std::uint8_t> ReadAll();  // from the current position to the end
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> Data) : FData(std::move(Data)) {}
  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t GetSize() override { return static_cast<std::int64_t>(FData.size()); }
  void SetSize(std::int64_t NewSize) override;
  void Clear() { FData.clear(); FPos = 0; }
  std::uint8_t* Memory() { return FData.data(); }
  const std::vector<std::uint8_t>& Bytes() const { return FData; }
  std::string DataString() const { return std::string(FData.begin(), FData.end()); }
  void LoadFromStream(TStream& S);
  void LoadFromFile(std::string_view FileName);
  void SaveToStream(TStream& S);
  void SaveToFile(std::string_view FileName);

 private:
  std::vector<std::uint8_t> FData;
  std::int64_t FPos = 0;
};

// A read-only view of memory owned elsewhere (embedded resources).
class TReadOnlyMemoryStream : public TStream {
 public:
  TReadOnlyMemoryStream(const void* Data, std::int64_t Size)
      : FData(static_cast<const std::uint8_t*>(Data)), FSize(Size) {}
  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t GetSize() override { return FSize; }

 private:
  const std::uint8_t* FData;
  std::int64_t FSize, FPos = 0;
};

class TStringStream : public TMemoryStream {
 public:
  explicit TStringStream(std::string_view S = {}) : TMemoryStream(std::vector<std::uint8_t>(S.begin(), S.end())) {}
};

class TFileStream : public TStream {
 public:
  // Raises EFOpenError "Cannot open file \"%s\". %s" or EFCreateError "Cannot create file \"%s\". %s".
  TFileStream(std::string_view FileName, std::uint16_t Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(std::int64_t NewSize) override;
  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
  std::FILE* FFile = nullptr;
};

}  // namespace kw
