/*
 * Checks the pointer list's ordering operations and index checks, and the object list's
 * destruction and Extract handover, using a live-instance counter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/classes/Lists.h"

namespace kw {
namespace {

TEST(Lists, PointerListKeepsOrderAndChecksIndexes) {
  int a = 1, b = 2, c = 3;
  TList<int> l;
  l.Add(&a);
  l.Add(&c);
  l.Insert(1, &b);
  EXPECT_EQ(*l[1], 2);
  // Order is a, b, c; moving index 0 to 2 gives b, c, a.
  l.Move(0, 2);
  EXPECT_EQ(l.IndexOf(&a), 2);
  // Removing b returns its old index 0; a second Remove finds nothing and returns -1.
  EXPECT_EQ(l.Remove(&b), 0);
  EXPECT_EQ(l.Remove(&b), -1);
  EXPECT_EQ(l.GetCount(), 2);
  // With two elements, index 2 is out of range for Get and Move; each call must throw and leave
  // the list unchanged.
  const std::pair<const char*, std::function<void()>> bad[] = {
      {"Get(2)", [&] { l.Get(2); }},           {"Get(-1)", [&] { l.Get(-1); }},
      {"Insert(3)", [&] { l.Insert(3, &a); }}, {"Delete(5)", [&] { l.Delete(5); }},
      {"Move to 2", [&] { l.Move(0, 2); }},    {"Exchange", [&] { l.Exchange(0, 9); }},
  };
  for (const auto& [name, op] : bad) EXPECT_THROW(op(), EListError) << name;
  EXPECT_EQ(l.GetCount(), 2) << "failed operations change nothing";
  TList<int> empty;
  EXPECT_THROW(empty.First(), EListError);
}

TEST(Lists, ObjectListOwnsUntilExtracted) {
  struct TCounted : TObject {
    explicit TCounted(int& N) : Live(N) { ++Live; }
    ~TCounted() override { --Live; }
    int& Live;
  };
  int live = 0;
  std::unique_ptr<TCounted> kept;
  {
    TObjectList<TCounted> l;
    l.Add(std::make_unique<TCounted>(live));
    TCounted* second = l.Add(std::make_unique<TCounted>(live));
    l.Add(std::make_unique<TCounted>(live));
    // Deleting index 0 destroys that object, leaving two live.
    l.Delete(0);
    EXPECT_EQ(live, 2);
    // Extract hands over ownership and leaves one element, so index 1 is then out of range.
    kept = l.Extract(l.IndexOf(second));
    EXPECT_EQ(l.GetCount(), 1);
    EXPECT_THROW(l.Extract(1), EListError);
  }
  // Leaving the scope destroys the remaining element; only the extracted one survives.
  EXPECT_EQ(live, 1);
}

}  // namespace
}  // namespace kw
