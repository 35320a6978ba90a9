#pragma once
// TStrings (the abstract list of strings with objects, text forms and files) and
// TStringList (the concrete list: sorted, duplicates policy, case sensitivity).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Classes.h"

namespace kw {

enum TDuplicates : std::uint8_t { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
 public:
  virtual int GetCount() const = 0;
  virtual std::string Get(int Index) const = 0;
  virtual void Put(int Index, const std::string& S);
  virtual TObject* GetObject(int Index) const = 0;
  virtual void PutObject(int Index, TObject* AObject) = 0;
  virtual void Insert(int Index, const std::string& S) = 0;
  virtual void InsertObject(int Index, const std::string& S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual int Add(const std::string& S);
  virtual int AddObject(const std::string& S, TObject* AObject);
  void AddStrings(const TStrings& Other);
  void Append(const std::string& S) { Add(S); }
  // First index of S (compared as the list compares) or -1.
  virtual int IndexOf(std::string_view S) const;
  int IndexOfName(std::string_view Name) const;
  int IndexOfObject(const TObject* AObject) const;
  void Move(int CurIndex, int NewIndex);
  void Exchange(int A, int B);
  bool Equals(const TStrings& Other) const;
  void Assign(TPersistent* Source) override;

  std::string operator[](int Index) const { return Get(Index); }

  // Name=Value pairs.
  std::string GetName(int Index) const;
  std::string GetValue(std::string_view Name) const;
  void SetValue(std::string_view Name, std::string_view Value);
  std::string GetValueFromIndex(int Index) const;

  // Every line followed by LineBreak; setting splits at CR LF, LF or CR.
  std::string GetText() const;
  void SetText(std::string_view Value);
  // Items separated by Delimiter; items with blanks, delimiters or quotes are quoted
  // (QuoteChar, doubled inside). Unless StrictDelimiter, blanks also separate items.
  std::string GetDelimitedText() const;
  void SetDelimitedText(std::string_view Value);
  // DelimitedText with ',' and '"', blanks separating.
  std::string GetCommaText() const;
  void SetCommaText(std::string_view Value);
  char GetDelimiter() const { return FDelimiter; }
  void SetDelimiter(char Value) { FDelimiter = Value; }
  char GetQuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char Value) { FQuoteChar = Value; }
  bool GetStrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }
  char GetNameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(char Value) { FNameValueSeparator = Value; }
  const std::string& GetLineBreak() const { return FLineBreak; }
  void SetLineBreak(std::string Value) { FLineBreak = std::move(Value); }

  // UTF-8; a leading byte order mark is skipped when loading.
  void LoadFromFile(std::string_view FileName);
  void SaveToFile(std::string_view FileName) const;
  void LoadFromStream(class TStream& S);
  void SaveToStream(class TStream& S) const;

  void BeginUpdate();
  void EndUpdate();
  int GetUpdateCount() const { return FUpdateCount; }

 protected:
  virtual int CompareStrings(std::string_view A, std::string_view B) const { return CompareText(A, B); }
  virtual void SetUpdateState(bool) {}
  [[noreturn]] void Error(std::string_view Msg, int Index) const;

 private:
  char FDelimiter = ',';
  char FQuoteChar = '"';
  char FNameValueSeparator = '=';
  bool FStrictDelimiter = false;
  std::string FLineBreak = "\n";
  int FUpdateCount = 0;
};

class TStringList : public TStrings {
 public:
  TStringList() = default;
  explicit TStringList(bool OwnsObjects) : FOwnsObjects(OwnsObjects) {}
  ~TStringList() override;

  int GetCount() const override { return static_cast<int>(FList.size()); }
  std::string Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  // EListError "Operation not allowed on sorted list" when sorted.
  void Insert(int Index, const std::string& S) override;
  void InsertObject(int Index, const std::string& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  // In a sorted list: at the first position among equal keys (ahead of them); with
  // dupIgnore an existing equal key's index is returned, with dupError EStringListError.
  int AddObject(const std::string& S, TObject* AObject) override;
  int IndexOf(std::string_view S) const override;
  // Binary search of a sorted list: true when found; Index is the first equal entry or
  // the insertion point.
  bool Find(std::string_view S, int& Index) const;
  // Stable sort with the list's comparison.
  void Sort();
  using TStringListSortCompare = int (*)(const TStringList& List, int Index1, int Index2);
  void CustomSort(TStringListSortCompare Compare);

  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates GetDuplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool GetCaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  bool GetOwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TNotifyEvent& GetOnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }

 protected:
  int CompareStrings(std::string_view A, std::string_view B) const override;
  void SetUpdateState(bool Updating) override;
  virtual void Changed();
  virtual void Changing();

 private:
  struct TItem {
    std::string S;
    TObject* Obj = nullptr;
  };
  void InsertItem(int Index, const std::string& S, TObject* AObject);
  int CheckIndex(int Index) const;

  std::vector<TItem> FList;
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  TDuplicates FDuplicates = dupIgnore;
  TNotifyEvent FOnChange, FOnChanging;
};

KW_DECLARE_EXCEPTION(EStringListError, EListError)

}  // namespace kw
