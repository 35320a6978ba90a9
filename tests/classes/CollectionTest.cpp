/*
 * Tests for the collection classes. The fixture fills an owned collection of TNamedItem and
 * records every update notice in Updates. Names() joins the item names in index order, so each
 * test checks order and contents against one string. The tests cover adding, inserting, deleting
 * and moving items, the list error for bad indexes, nested BeginUpdate holding back notices, and
 * owner chains with Assign.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/Classes.h"

namespace kw {
namespace {

// SetName calls Changed(false), so the collection sends an update that names this item. Writing
// Name directly sends no notice, which is why Add sets it that way.
class TNamedItem : public TCollectionItem {
 public:
  explicit TNamedItem(TCollection* C) : TCollectionItem(C) {}
  std::string Name;
  void SetName(std::string V) {
    Name = std::move(V);
    Changed(false);
  }
  // Assign copies only from another TNamedItem; any other source goes to the base class's Assign.
  void Assign(TPersistent* Source) override {
    if (auto* s = dynamic_cast<TNamedItem*>(Source)) {
      Name = s->Name;
      return;
    }
    TCollectionItem::Assign(Source);
  }
};

struct Fixture : ::testing::Test {
  TOwnedCollection C{nullptr, ItemClass<TNamedItem>};
  std::vector<std::string> Updates;  // "*" for the whole collection, else the item's name
  void SetUp() override {
    // The item pointer is null when the notice covers the whole collection, which is recorded as
    // "*".
    C.SetOnUpdate(
        [this](TCollection*, TCollectionItem* I) { Updates.push_back(I ? static_cast<TNamedItem*>(I)->Name : "*"); });
  }
  TNamedItem* Add(const std::string& N) {
    auto* i = static_cast<TNamedItem*>(C.Add());
    i->Name = N;
    return i;
  }
  std::string Names() const {
    std::string s;
    for (int i = 0; i < C.GetCount(); ++i) s += static_cast<TNamedItem*>(C.GetItem(i))->Name;
    return s;
  }
};

using Collection = Fixture;

TEST_F(Collection, AddInsertDeleteKeepIndexOrder) {
  Add("a");
  Add("b");
  Add("c");
  static_cast<TNamedItem*>(C.Insert(1))->Name = "x";
  EXPECT_EQ(Names(), "axbc");
  C.Delete(0);
  EXPECT_EQ(Names(), "xbc");
  // Moving "c" from index 2 to the front turns "xbc" into "cxb"; the other items are renumbered,
  // so the middle one now reports index 1.
  static_cast<TNamedItem*>(C.GetItem(2))->SetIndex(0);
  EXPECT_EQ(Names(), "cxb");
  EXPECT_EQ(C.GetItem(1)->GetIndex(), 1);
  delete C.GetItem(1);  // an item freed directly leaves its collection
  EXPECT_EQ(Names(), "cb");
  C.Clear();
  EXPECT_EQ(C.GetCount(), 0);
}

TEST_F(Collection, OutOfRangeIndexesRaiseTheListError) {
  Add("a");
  struct Case {
    const char* Name;
    std::function<void()> Op;
    int Index;
  };
  // Each case carries the index its message must name; with one item, index 1 is Count and 2 is
  // past the end for Insert.
  const Case cases[] = {
      {"GetItem -1", [&] { C.GetItem(-1); }, -1},     {"GetItem Count", [&] { C.GetItem(1); }, 1},
      {"Delete Count", [&] { C.Delete(1); }, 1},      {"Insert past end", [&] { C.Insert(2); }, 2},
      {"SetItem", [&] { C.SetItem(3, nullptr); }, 3},
  };
  for (const auto& c : cases) {
    try {
      c.Op();
      ADD_FAILURE() << c.Name;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), Format("List index out of bounds (%d)", c.Index)) << c.Name;
    }
  }
  // None of the refused operations changed the collection.
  EXPECT_EQ(C.GetCount(), 1);
}

TEST_F(Collection, UpdatesAreHeldUntilTheOutermostEndUpdate) {
  Add("a");
  // Adding an item sends one whole-collection notice, not one for the item.
  EXPECT_EQ(Updates, (std::vector<std::string>{"*"}));
  Updates.clear();
  static_cast<TNamedItem*>(C.GetItem(0))->SetName("A");
  EXPECT_EQ(Updates, (std::vector<std::string>{"A"})) << "an item change names the item";
  Updates.clear();
  // Updates nest by count: nothing is sent until the second EndUpdate, and then the add, rename
  // and delete arrive together as one "*".
  C.BeginUpdate();
  C.BeginUpdate();
  Add("b");
  static_cast<TNamedItem*>(C.GetItem(1))->SetName("B");
  C.Delete(0);
  C.EndUpdate();
  EXPECT_TRUE(Updates.empty());
  C.EndUpdate();
  EXPECT_EQ(Updates, (std::vector<std::string>{"*"}));
}

TEST_F(Collection, OwnerChainAndAssign) {
  TPersistent owner;
  TOwnedCollection owned(&owner, ItemClass<TNamedItem>);
  EXPECT_EQ(owned.GetOwner(), &owner);
  TCollectionItem* item = owned.Add();
  EXPECT_EQ(item->GetOwner(), &owned);
  EXPECT_EQ(item->GetCollection(), &owned);

  Add("p");
  Add("q");
  // Assign rebuilds owned as copies of C's items, made through TNamedItem::Assign, so the item it
  // held before is replaced.
  owned.Assign(&C);
  ASSERT_EQ(owned.GetCount(), 2);
  EXPECT_EQ(static_cast<TNamedItem*>(owned.GetItem(1))->Name, "q");

  TPersistent plain;
  try {
    owned.Assign(&plain);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TPersistent to a TOwnedCollection");
  }
  // Items of another class refuse to be copied.
  TCollection generic;
  generic.Add();
  EXPECT_THROW(owned.Assign(&generic), EConvertError);
}

}  // namespace
}  // namespace kw
