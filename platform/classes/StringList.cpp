/*
 * TStrings builds every shared operation (name=value lookup, text and delimited forms, files,
 * move, exchange, assign) on the virtual Get/Put/Insert/Delete/GetObject/PutObject members, so a
 * concrete list only has to supply storage. TStringList stores string/object pairs in a vector and
 * adds binary-search sorting, a duplicates policy, case sensitivity and optional ownership of
 * objects. Edits are announced through Changing/Changed, which stay silent while a BeginUpdate
 * bracket is open. Bulk operations open such a bracket and close it again on both the normal and
 * the exception path. For streaming, the strings are written as the list value of a defined
 * property named Strings.
 */
#include "platform/classes/StringList.h"

#include <algorithm>

#include "platform/classes/FormStreams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Streams.h"

namespace kw {

// ---------------------------------------------------------------------------------------
// TStrings

void TStrings::Error(std::string_view Msg, int Index) const { throw EStringListError(Format(Msg, Index)); }

// The base Put keeps the item's object by deleting the line and inserting the new string with the
// same object at the same index.
void TStrings::Put(int Index, const std::string& S) {
  TObject* o = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, o);
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

int TStrings::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStrings::AddObject(const std::string& S, TObject* AObject) {
  const int i = GetCount();
  InsertObject(i, S, AObject);
  return i;
}

// Copies each string together with its object pointer. The objects themselves are not duplicated.
// In a sorted target, each item lands wherever AddObject places it.
void TStrings::AddStrings(const TStrings& Other) {
  BeginUpdate();
  try {
    for (int i = 0; i < Other.GetCount(); ++i) AddObject(Other.Get(i), Other.GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int TStrings::IndexOf(std::string_view S) const {
  for (int i = 0; i < GetCount(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

// Only the text before the first separator counts as the name, and lines without a separator never
// match. Names are compared through CompareStrings, which is case-insensitive unless a subclass
// changes it.
int TStrings::IndexOfName(std::string_view Name) const {
  for (int i = 0; i < GetCount(); ++i) {
    const std::string s = Get(i);
    const auto p = s.find(FNameValueSeparator);
    if (p != std::string::npos && CompareStrings(std::string_view(s).substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  const std::string s = Get(CurIndex);
  TObject* o = GetObject(CurIndex);
  BeginUpdate();
  Delete(CurIndex);
  try {
    InsertObject(NewIndex, s, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Works through Put and PutObject, so it inherits their rules; a sorted TStringList rejects the
// Put calls.
void TStrings::Exchange(int A, int B) {
  const std::string sa = Get(A), sb = Get(B);
  TObject *oa = GetObject(A), *ob = GetObject(B);
  BeginUpdate();
  Put(A, sb);
  PutObject(A, ob);
  Put(B, sa);
  PutObject(B, oa);
  EndUpdate();
}

bool TStrings::Equals(const TStrings& Other) const {
  if (GetCount() != Other.GetCount()) return false;
  for (int i = 0; i < GetCount(); ++i)
    if (Get(i) != Other.Get(i)) return false;
  return true;
}

// A source that is not a TStrings goes to TPersistent::Assign. Self-assignment must return early,
// because Clear would otherwise empty the source before it is copied. The delimiter, quote,
// separator and line-break settings are copied along with the items.
void TStrings::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TStrings*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  BeginUpdate();
  try {
    Clear();
    FDelimiter = src->FDelimiter;
    FQuoteChar = src->FQuoteChar;
    FNameValueSeparator = src->FNameValueSeparator;
    FStrictDelimiter = src->FStrictDelimiter;
    FLineBreak = src->FLineBreak;
    AddStrings(*src);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TStrings::GetName(int Index) const {
  const std::string s = Get(Index);
  const auto p = s.find(FNameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::GetValue(std::string_view Name) const {
  const int i = IndexOfName(Name);
  return i < 0 ? std::string() : GetValueFromIndex(i);
}

std::string TStrings::GetValueFromIndex(int Index) const {
  const std::string s = Get(Index);
  const auto p = s.find(FNameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// An empty Value removes the pair instead of storing "Name=". For example, SetValue("a","1") on
// ["a=0"] gives ["a=1"], SetValue("b","2") appends "b=2", and SetValue("a","") deletes the line.
void TStrings::SetValue(std::string_view Name, std::string_view Value) {
  const int i = IndexOfName(Name);
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  const std::string line = std::string(Name) + FNameValueSeparator + std::string(Value);
  if (i >= 0)
    Put(i, line);
  else
    Add(line);
}

// Every line, including the last, gets FLineBreak after it, so ["a","b"] gives "a\nb\n" with the
// default break.
std::string TStrings::GetText() const {
  std::string r;
  for (int i = 0; i < GetCount(); ++i) r += Get(i) + FLineBreak;
  return r;
}

// CR LF, a lone LF and a lone CR each end one line. For example, "x\r\ny\rz\n" gives x, y, z: a
// final break adds no empty item, while "a\n\nb" keeps the empty middle line. An empty Value
// leaves the list empty.
void TStrings::SetText(std::string_view Value) {
  BeginUpdate();
  try {
    Clear();
    std::size_t p = 0;
    while (p < Value.size()) {
      const auto e = Value.find_first_of("\r\n", p);
      if (e == std::string_view::npos) {
        Add(std::string(Value.substr(p)));
        break;
      }
      Add(std::string(Value.substr(p, e - p)));
      p = e + 1;
      if (Value[e] == '\r' && p < Value.size() && Value[p] == '\n') ++p;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// A single empty item is written as two quote characters, because writing nothing would read back
// as an empty list. An item is quoted if it contains the quote, the delimiter or NUL, or, when not
// strict, any character at or below space. Quotes inside are doubled, so ["a b", "c"] gives "a b"
// in quotes, then ,c.
std::string TStrings::GetDelimitedText() const {
  if (GetCount() == 1 && Get(0).empty()) return std::string(2, FQuoteChar);
  std::string r;
  for (int i = 0; i < GetCount(); ++i) {
    const std::string s = Get(i);
    const bool quote = std::any_of(s.begin(), s.end(), [&](char c) {
      return c == FQuoteChar || c == FDelimiter || (!FStrictDelimiter && static_cast<unsigned char>(c) <= ' ') ||
             c == '\0';
    });
    if (i > 0) r += FDelimiter;
    if (quote) {
      r += FQuoteChar;
      for (char c : s) {
        if (c == FQuoteChar) r += FQuoteChar;
        r += c;
      }
      r += FQuoteChar;
    } else {
      r += s;
    }
  }
  return r;
}

// The inverse of GetDelimitedText. A quoted item runs to its closing quote, with a doubled quote
// standing for one quote. For example, a, "b ""c""", reads as a, then b "c", then an empty item
// for the trailing delimiter. When not strict, blanks also separate items, so a b gives two items.
void TStrings::SetDelimitedText(std::string_view V) {
  auto blank = [&](char c) { return !FStrictDelimiter && static_cast<unsigned char>(c) <= ' '; };
  BeginUpdate();
  try {
    Clear();
    std::size_t p = 0;
    while (p < V.size() && blank(V[p])) ++p;
    while (p < V.size()) {
      std::string item;
      if (V[p] == FQuoteChar) {
        ++p;
        // An unterminated quote simply takes the rest of the text as the item.
        while (p < V.size()) {
          if (V[p] == FQuoteChar) {
            if (p + 1 < V.size() && V[p + 1] == FQuoteChar) {
              item += FQuoteChar;
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          item += V[p++];
        }
      } else {
        while (p < V.size() && V[p] != FDelimiter && !blank(V[p])) item += V[p++];
      }
      Add(item);
      while (p < V.size() && blank(V[p])) ++p;
      if (p < V.size() && V[p] == FDelimiter) {
        ++p;
        while (p < V.size() && blank(V[p])) ++p;
        if (p == V.size()) Add("");  // a trailing delimiter ends with an empty item
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// A temporary list carries the comma settings, so this list's own delimiter, quote and strictness
// stay untouched.
std::string TStrings::GetCommaText() const {
  TStringList t;
  t.SetDelimiter(',');
  t.SetQuoteChar('"');
  t.SetStrictDelimiter(false);
  for (int i = 0; i < GetCount(); ++i) t.Add(Get(i));
  return t.GetDelimitedText();
}

// This list's settings are changed only for the duration of the parse and are restored on both the
// success and the exception path.
void TStrings::SetCommaText(std::string_view Value) {
  const char d = FDelimiter, q = FQuoteChar;
  const bool strict = FStrictDelimiter;
  FDelimiter = ',';
  FQuoteChar = '"';
  FStrictDelimiter = false;
  try {
    SetDelimitedText(Value);
  } catch (...) {
    FDelimiter = d, FQuoteChar = q, FStrictDelimiter = strict;
    throw;
  }
  FDelimiter = d, FQuoteChar = q, FStrictDelimiter = strict;
}

void TStrings::LoadFromStream(TStream& S) {
  const auto bytes = S.ReadAll();
  std::string_view v(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Skips a UTF-8 byte order mark so that it does not end up at the start of the first line.
  if (v.starts_with("\xEF\xBB\xBF")) v.remove_prefix(3);
  SetText(v);
}

void TStrings::SaveToStream(TStream& S) const {
  const std::string t = GetText();
  S.WriteBuffer(t.data(), static_cast<std::int64_t>(t.size()));
}

void TStrings::LoadFromFile(std::string_view FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TStrings::SaveToFile(std::string_view FileName) const {
  TFileStream f(FileName, fmCreate);
  SaveToStream(f);
}

// Nested calls only count. SetUpdateState is told of the start when the count leaves 0, and of the
// end when it returns to 0.
void TStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

// A call without a matching BeginUpdate is ignored instead of driving the count negative.
void TStrings::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

// ---------------------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() {
  // The handlers are cleared first so that the final Clear and the freeing of owned objects fire
  // no events during destruction.
  FOnChange = nullptr;
  FOnChanging = nullptr;
  Clear();
}

int TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
  return Index;
}

std::string TStringList::Get(int Index) const { return FList[CheckIndex(Index)].S; }

void TStringList::Put(int Index, const std::string& S) {
  // A sorted list cannot take an arbitrary string at a fixed index without breaking its order, so
  // Put is refused while FSorted is set.
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  Changing();
  FList[Index].S = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const { return FList[CheckIndex(Index)].Obj; }

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[Index].Obj = AObject;
  Changed();
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* AObject) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  // Index may equal the count, which appends; anything beyond that raises the index error.
  if (Index < 0 || Index > GetCount()) Error("List index out of bounds (%d)", Index);
  InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TItem{S, AObject});
  Changed();
}

// The entry is erased before an owned object is deleted, so the list never holds a dangling
// pointer. Changed fires after both steps.
void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  TObject* o = FList[Index].Obj;
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects) delete o;
  Changed();
}

// The items are swapped out first, so the list is already empty while owned objects are destroyed.
// An empty list returns early and fires no events.
void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<TItem> old;
  old.swap(FList);
  if (FOwnsObjects)
    for (auto& i : old) delete i.Obj;
  Changed();
}

// Unsorted lists append. In a sorted list, Find sets index to the lower bound; for example, adding
// "b" to ["a","c"] inserts at 1. With dupAccept, an equal key is inserted ahead of the existing
// equal entries.
int TStringList::AddObject(const std::string& S, TObject* AObject) {
  int index = GetCount();
  if (FSorted && Find(S, index)) {
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) throw EStringListError("String list does not allow duplicates");
  }
  InsertItem(index, S, AObject);
  return index;
}

int TStringList::IndexOf(std::string_view S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int i = -1;
  return Find(S, i) ? i : -1;
}

// For example, in ["a","b","b","c"], searching for "b" narrows lo to 1 and returns true with Index
// 1. Searching for "bb" also ends at 3 but returns false, leaving 3 as the insertion point. The
// result is only meaningful when the list is sorted.
bool TStringList::Find(std::string_view S, int& Index) const {
  // Lower bound: the first entry not less than S.
  int lo = 0, hi = GetCount();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareStrings(FList[mid].S, S) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  Index = lo;
  return lo < GetCount() && CompareStrings(FList[lo].S, S) == 0;
}

void TStringList::Sort() {
  Changing();
  std::stable_sort(FList.begin(), FList.end(),
                   [this](const TItem& a, const TItem& b) { return CompareStrings(a.S, b.S) < 0; });
  Changed();
}

// Compare receives the list and two indexes, so the indexes are sorted while FList stays in its
// original order during the sort. The items are moved into their new order only afterwards.
void TStringList::CustomSort(TStringListSortCompare Compare) {
  if (GetCount() < 2) return;
  Changing();
  // Sort a permutation so the comparison can look at the list by index.
  std::vector<int> idx(FList.size());
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return Compare(*this, a, b) < 0; });
  std::vector<TItem> sorted;
  sorted.reserve(FList.size());
  for (int i : idx) sorted.push_back(std::move(FList[i]));
  FList = std::move(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // The items are sorted before the flag is set. Turning sorting off keeps the current order.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  // A change of case sensitivity can change the order, so a sorted list is sorted again.
  FCaseSensitive = Value;
  if (FSorted) Sort();
}

int TStringList::CompareStrings(std::string_view A, std::string_view B) const {
  return FCaseSensitive ? CompareStr(A, B) : CompareText(A, B);
}

// EndUpdate calls this with the count already back at 0, so Changed fires OnChange once for the
// whole batch.
void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

void TStringList::Changed() {
  // Events are suppressed while any BeginUpdate bracket is open.
  if (GetUpdateCount() == 0 && FOnChange) FOnChange(this);
}

void TStringList::Changing() {
  if (GetUpdateCount() == 0 && FOnChanging) FOnChanging(this);
}

// ---------------------------------------------------------------------------------------
// Streaming: a string list is written as the list value of its Strings property.

KW_PUBLISHED(TStrings, TPersistent) {
  // The reader clears the list and adds strings until the end of the list value. The writer emits
  // one string per line. The last function limits storing to non-empty lists.
  DefineProperty(
      "Strings",
      [](TStrings& S, TReader& R) {
        S.BeginUpdate();
        try {
          S.Clear();
          R.ReadListBegin();
          while (!R.EndOfList()) S.Add(R.ReadString());
          R.ReadListEnd();
        } catch (...) {
          S.EndUpdate();
          throw;
        }
        S.EndUpdate();
      },
      [](TStrings& S, TWriter& W) {
        W.WriteListBegin();
        for (int i = 0; i < S.GetCount(); ++i) W.WriteString(S.Get(i));
        W.WriteListEnd();
      },
      [](TStrings& S) { return S.GetCount() > 0; });
}

KW_PUBLISHED(TStringList, TStrings) {}

}  // namespace kw
