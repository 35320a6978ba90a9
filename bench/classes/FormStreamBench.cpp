// Form stream speed against plain references in the same run:
//   ReadStore*    reading an 84-image store (binary and text form) vs copying its bytes
//   SortedList*   sorted case-insensitive TStringList inserts and finds vs std::multimap
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/classes/StringList.h"

namespace kw {
namespace {

// Collection item that carries one image: a resource identifier and its raw pixel bytes, both
// streamed through the published properties below.
class TBenchItem : public TCollectionItem {
 public:
  explicit TBenchItem(TCollection* C) : TCollectionItem(C) {}
  std::string ResID;
  std::vector<std::uint8_t> Pixels;
  const std::string& GetResID() const { return ResID; }
  void SetResID(const std::string& V) { ResID = V; }
};

class TBenchStore : public TComponent {
 public:
  explicit TBenchStore(TComponent* AOwner) : TComponent(AOwner) {}
  TOwnedCollection* GetBitmaps() const { return FBitmaps.get(); }

 private:
  // Created with the store as owner and TBenchItem as item class, so each Add() yields a
  // TBenchItem; TStoreForms relies on that for its static_cast.
  std::unique_ptr<TOwnedCollection> FBitmaps = std::make_unique<TOwnedCollection>(this, ItemClass<TBenchItem>);
};

}  // namespace

KW_PUBLISHED(TBenchItem, TCollectionItem) {
  Property("ResID", &TBenchItem::GetResID, &TBenchItem::SetResID).Default("");
  // The reader sizes Pixels to the whole stream and reads all of it, the writer writes every byte,
  // and the last lambda keeps the property out of the form when Pixels is empty.
  DefineBinaryProperty(
      "Data",
      [](TBenchItem& I, TStream& S) {
        I.Pixels.resize(static_cast<std::size_t>(S.GetSize()));
        S.ReadBuffer(I.Pixels.data(), S.GetSize());
      },
      [](TBenchItem& I, TStream& S) { S.WriteBuffer(I.Pixels.data(), static_cast<std::int64_t>(I.Pixels.size())); },
      [](TBenchItem& I) { return !I.Pixels.empty(); });
}
KW_PUBLISHED(TBenchStore, TComponent) { Property("Bitmaps", &TBenchStore::GetBitmaps); }

namespace {

struct TStoreForms {
  std::vector<std::uint8_t> Binary;
  std::string Text;
  // Built once: 84 items of 8 + 60 * 30 * 4 = 7208 bytes each, filled with (b * 7 + i) truncated
  // to a byte, written as a binary form and converted to text so both benchmarks read the same
  // store.
  TStoreForms() {
    TBenchStore s(nullptr);
    s.SetName("Store");
    for (int i = 0; i < 84; ++i) {
      auto* item = static_cast<TBenchItem*>(s.GetBitmaps()->Add());
      item->ResID = "KwSkinImage" + std::to_string(i);
      item->Pixels.resize(8 + 60 * 30 * 4);
      for (std::size_t b = 0; b < item->Pixels.size(); ++b) item->Pixels[b] = static_cast<std::uint8_t>(b * 7 + i);
    }
    TMemoryStream m;
    WriteComponent(m, &s);
    Binary = m.Bytes();
    Text = ObjectBinaryToText(Binary);
  }
};
// Function-local static, so the forms are built on first use inside a benchmark rather than at
// static initialisation, and every benchmark shares the one copy.
const TStoreForms& Forms() {
  static TStoreForms f;
  return f;
}

void ReadStoreBinary(benchmark::State& State) {
  for (auto _ : State) {
    TBenchStore s(nullptr);
    // Store and stream are both created inside the timed loop, so each iteration pays for a fresh,
    // empty store plus the read.
    TReadOnlyMemoryStream m(Forms().Binary.data(), static_cast<std::int64_t>(Forms().Binary.size()));
    ReadComponent(m, &s);
    benchmark::DoNotOptimize(s.GetBitmaps()->GetCount());
  }
  // Throughput is counted against the input form's size, which makes it directly comparable with
  // ReadStoreReferenceCopy.
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Forms().Binary.size()));
}
BENCHMARK(ReadStoreBinary);

void ReadStoreText(benchmark::State& State) {
  for (auto _ : State) {
    TBenchStore s(nullptr);
    ReadComponentFromText(Forms().Text, &s);
    benchmark::DoNotOptimize(s.GetBitmaps()->GetCount());
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Forms().Text.size()));
}
BENCHMARK(ReadStoreText);

// Reference: copy the form's bytes once (the floor of any reader); 0 binary, 1 text.
void ReadStoreReferenceCopy(benchmark::State& State) {
  // Argument 0 selects the binary form and 1 the text form; the destination is sized to match.
  const void* src = State.range(0) ? static_cast<const void*>(Forms().Text.data()) : Forms().Binary.data();
  std::vector<std::uint8_t> dst(State.range(0) ? Forms().Text.size() : Forms().Binary.size());
  for (auto _ : State) {
    std::memcpy(dst.data(), src, dst.size());
    benchmark::DoNotOptimize(dst.data());
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(dst.size()));
}
BENCHMARK(ReadStoreReferenceCopy)->Arg(0)->Arg(1);

// A 32-bit linear congruential sequence with a fixed seed, wrapping modulo 2^32, gives the same
// keys every run; x % 500 and two suffixes allow at most 1000 distinct keys among 2000, so
// duplicates are certain.
std::vector<std::string> Keys() {
  std::vector<std::string> k;
  std::uint32_t x = 12345;
  for (int i = 0; i < 2000; ++i) {
    x = x * 1103515245u + 12345u;
    k.push_back("KwSkin" + std::to_string(x % 500) + (i % 2 ? "_Hot" : "_NORMAL"));
  }
  return k;
}

void SortedListAddFind(benchmark::State& State) {
  const auto keys = Keys();
  for (auto _ : State) {
    TStringList l;
    // Sorting is switched on before any Add, so each insert goes to its sorted place; dupAccept
    // keeps the repeated keys rather than dropping them.
    l.SetSorted(true);
    l.SetDuplicates(dupAccept);
    for (auto& k : keys) l.Add(k);
    int hits = 0, index = 0;
    // Find's boolean result is summed as 0 or 1; index is only an output and is reused each call.
    for (auto& k : keys) hits += l.Find(k, index);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(SortedListAddFind);

// Strict ordering by CompareText, so keys differing only in case count as equivalent, as in the
// sorted list.
struct TLessText {
  bool operator()(const std::string& A, const std::string& B) const { return CompareText(A, B) < 0; }
};

// Reference: a case-insensitive multimap doing the same inserts and finds.
void SortedListReferenceMultimap(benchmark::State& State) {
  const auto keys = Keys();
  for (auto _ : State) {
    std::multimap<std::string, TObject*, TLessText> m;
    // The lower_bound hint places each key before its first equivalent, the same place a sorted
    // insert would choose.
    for (auto& k : keys) m.emplace_hint(m.lower_bound(k), k, nullptr);
    int hits = 0;
    for (auto& k : keys) hits += m.find(k) != m.end();
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(SortedListReferenceMultimap);

}  // namespace
}  // namespace kw
