/*
 * Two index-checked pointer containers built on std::vector: TList<T> stores raw pointers and
 * never frees them, while TObjectList<T> holds each item in a unique_ptr, so Delete, Clear and the
 * list's destruction destroy items. Every indexed access goes through Check, which calls
 * ListIndexError for any index outside 0..count-1. Insert also accepts an index equal to the
 * count, which appends. Extract is the only way to take an item out of a TObjectList without
 * destroying it.
 */
#pragma once
// Index-checked pointer lists: TList<T> holds references, TObjectList<T> owns its items.
// Out-of-range indexes raise EListError "List index out of bounds (%d)".
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/classes/Classes.h"

namespace kw {

template <typename T>
class TList {
 public:
  int GetCount() const { return static_cast<int>(FItems.size()); }
  T* Get(int Index) const { return FItems[Check(Index)]; }
  void Put(int Index, T* Item) { FItems[Check(Index)] = Item; }
  T* operator[](int Index) const { return Get(Index); }
  int Add(T* Item) {
    FItems.push_back(Item);
    return GetCount() - 1;
  }
  void Insert(int Index, T* Item) {
    // Index == GetCount() is allowed here and appends, unlike Check, which rejects it.
    if (Index < 0 || Index > GetCount()) ListIndexError(Index);
    FItems.insert(FItems.begin() + Index, Item);
  }
  void Delete(int Index) { FItems.erase(FItems.begin() + Check(Index)); }
  // Removes the first occurrence; its former index or -1.
  int Remove(T* Item) {
    const int i = IndexOf(Item);
    if (i >= 0) Delete(i);
    return i;
  }
  int IndexOf(const T* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
  }
  // Both indexes must be valid in the list as it is before the move. For example, moving index 0
  // to 2 in [a,b,c] erases a and reinserts it at 2, giving [b,c,a].
  void Move(int CurIndex, int NewIndex) {
    T* item = Get(CurIndex);
    // NewIndex is checked before anything is erased, so a bad target leaves the list unchanged.
    Check(NewIndex);
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, item);
  }
  void Exchange(int A, int B) { std::swap(FItems[Check(A)], FItems[Check(B)]); }
  void Clear() { FItems.clear(); }
  T* First() const { return Get(0); }
  T* Last() const { return Get(GetCount() - 1); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  int Check(int Index) const {
    if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
    return Index;
  }
  std::vector<T*> FItems;
};

template <typename T>
class TObjectList {
 public:
  int GetCount() const { return static_cast<int>(FItems.size()); }
  T* Get(int Index) const { return FItems[Check(Index)].get(); }
  T* operator[](int Index) const { return Get(Index); }
  T* Add(std::unique_ptr<T> Item) {
    FItems.push_back(std::move(Item));
    return FItems.back().get();
  }
  void Insert(int Index, std::unique_ptr<T> Item) {
    if (Index < 0 || Index > GetCount()) ListIndexError(Index);
    FItems.insert(FItems.begin() + Index, std::move(Item));
  }
  void Delete(int Index) { FItems.erase(FItems.begin() + Check(Index)); }
  // Takes the item out of the list without destroying it.
  std::unique_ptr<T> Extract(int Index) {
    // The index is checked before the move, so the erase that follows removes a valid slot that
    // the move has left empty.
    std::unique_ptr<T> p = std::move(FItems[Check(Index)]);
    FItems.erase(FItems.begin() + Index);
    return p;
  }
  int IndexOf(const T* Item) const {
    // Compares the owned pointers by address and returns the first match, or -1.
    for (std::size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i].get() == Item) return static_cast<int>(i);
    return -1;
  }
  void Clear() { FItems.clear(); }

 private:
  int Check(int Index) const {
    if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
    return Index;
  }
  std::vector<std::unique_ptr<T>> FItems;
};

}  // namespace kw
