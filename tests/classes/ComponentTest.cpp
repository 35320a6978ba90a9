/*
 * Tests component ownership, names and the class registry. TProbe writes its destruction and each
 * Notification it receives into a shared log, so a test can compare the order of these events with
 * one expected vector. The tests check that an owner destroys its children in reverse order of
 * creation, that siblings and owners hear of a removal, and that FreeNotification links break
 * references across owners. They also check identifier rules, case-insensitive uniqueness, the
 * designing state, range errors and creation by class name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/TypInfo.h"

namespace kw {
namespace {

// Records its destruction and the notifications it receives.
class TProbe : public TComponent {
 public:
  // The name equals the label, so the log lines that Notification builds from GetName show which
  // probe was meant.
  TProbe(TComponent* AOwner, std::string Label, std::vector<std::string>& Log)
      : TComponent(AOwner), FLabel(std::move(Label)), FLog(Log) {
    SetName(FLabel);
  }
  ~TProbe() override { FLog.push_back("~" + FLabel); }
  TComponent* Ref = nullptr;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // By name: while a component is being destroyed it is no longer a TProbe.
    if (AComponent) FLog.push_back(FLabel + (Operation == opInsert ? " +" : " -") + AComponent->GetName());
    // Drops Ref once the component it points at is removed, which is how the tests see a reference
    // broken.
    if (Operation == opRemove && AComponent == Ref) Ref = nullptr;
  }

 private:
  std::string FLabel;
  std::vector<std::string>& FLog;
};

TEST(Component, OwnsInCreationOrderAndDestroysInReverse) {
  std::vector<std::string> log;
  auto* root = new TProbe(nullptr, "root", log);
  auto* a = new TProbe(root, "a", log);
  auto* b = new TProbe(root, "b", log);
  auto* c = new TProbe(a, "c", log);
  ASSERT_EQ(root->GetComponentCount(), 2);
  EXPECT_EQ(root->GetComponent(0), a);
  EXPECT_EQ(root->GetComponent(1), b);
  EXPECT_EQ(c->Owner(), a);
  EXPECT_EQ(b->GetComponentIndex(), 1);
  log.clear();
  delete root;
  // The root's own destructor body logs first, then its children go last-created first (b before
  // a), and a frees its child c.
  EXPECT_EQ(log, (std::vector<std::string>{"~root", "~b", "~a", "~c"}));
}

TEST(Component, DeletingAnOwnedComponentTellsTheOwnerAndSiblings) {
  std::vector<std::string> log;
  TProbe root(nullptr, "root", log);
  auto* a = new TProbe(&root, "a", log);
  auto* b = new TProbe(&root, "b", log);
  b->Ref = a;  // a sibling reference needs no free notification
  log.clear();
  delete a;
  EXPECT_EQ(root.GetComponentCount(), 1);
  EXPECT_EQ(b->Ref, nullptr);
  // The deleted component logs first; then sibling b hears of the removal before the owner root
  // does.
  EXPECT_EQ(log, (std::vector<std::string>{"~a", "b -a", "root -a"}));
}

TEST(Component, FreeNotificationBreaksReferencesAcrossOwners) {
  std::vector<std::string> log;
  TProbe ownerA(nullptr, "A", log), ownerB(nullptr, "B", log);
  auto* holder = new TProbe(&ownerA, "holder", log);
  auto* target = new TProbe(&ownerB, "target", log);
  holder->Ref = target;
  // Different owners send no notice of each other's removal, so holder must register to have Ref
  // cleared.
  target->FreeNotification(holder);
  delete target;
  EXPECT_EQ(holder->Ref, nullptr);

  // Once removed, no more notifications: the holder outlives a stale request.
  auto* other = new TProbe(&ownerB, "other", log);
  holder->Ref = other;
  other->FreeNotification(holder);
  other->RemoveFreeNotification(holder);
  log.clear();
  delete other;
  EXPECT_EQ(holder->Ref, other) << "no notification after RemoveFreeNotification";
  // The holder going first must not leave the target pointing at it.
  auto* t2 = new TProbe(&ownerB, "t2", log);
  t2->FreeNotification(holder);
  delete holder;
  delete t2;  // would touch freed memory if the holder had stayed registered
}

struct NameCase {
  const char* Name;
  bool Valid;
};

TEST(Component, NamesMustBeIdentifiers) {
  // An empty name is valid; so are letters, digits after the first character and underscores.
  // Spaces, dots, hyphens, a leading digit and a non-ASCII letter are refused.
  const NameCase cases[] = {{"Button1", true}, {"_x", true},   {"a_b_9", true}, {"", true},     {"1abc", false},
                            {"a b", false},    {"a.b", false}, {"ä", false},    {"a-b", false}, {"Form1", true}};
  for (const auto& c : cases) {
    TComponent comp(nullptr);
    if (c.Valid) {
      EXPECT_NO_THROW(comp.SetName(c.Name)) << c.Name;
    } else {
      try {
        comp.SetName(c.Name);
        ADD_FAILURE() << c.Name;
      } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), Format("'%s' is not a valid component name", c.Name));
      }
    }
  }
}

TEST(Component, NamesAreUniqueAmongSiblingsIgnoringCase) {
  TComponent root(nullptr);
  auto* a = new TComponent(&root);
  auto* b = new TComponent(&root);
  a->SetName("Button1");
  try {
    b->SetName("BUTTON1");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "A component named BUTTON1 already exists");
  }
  // The refused rename leaves b's name unchanged (still empty).
  EXPECT_EQ(b->GetName(), "");
  a->SetName("button1");  // a new spelling of its own name is fine
  EXPECT_EQ(root.FindComponent("BUTTON1"), a);
  // An empty name matches no component, even though several components here have no name.
  EXPECT_EQ(root.FindComponent(""), nullptr);
  // Unrelated owners may reuse the name; moving in is checked.
  TComponent other(nullptr);
  auto* c = new TComponent(&other);
  c->SetName("Button1");
  EXPECT_THROW(root.InsertComponent(c), EComponentError);
  EXPECT_EQ(c->Owner(), &other) << "a refused move keeps the old owner";
}

TEST(Component, DesigningStateReachesOwnedAndLaterComponents) {
  TComponent root(nullptr);
  auto* a = new TComponent(&root);
  root.SetDesigning(true);
  auto* b = new TComponent(&root);
  EXPECT_TRUE(a->GetComponentState().Contains(csDesigning));
  EXPECT_TRUE(b->GetComponentState().Contains(csDesigning));
  // Clearing the flag on root also clears it on components it already owns.
  root.SetDesigning(false);
  EXPECT_FALSE(b->GetComponentState().Contains(csDesigning));
}

TEST(Component, OutOfRangeIndexIsAListError) {
  TComponent root(nullptr);
  new TComponent(&root);
  // Both -1 and any index from Count upward are refused, and the message names that index.
  for (int i : {-1, 1, 5}) {
    try {
      root.GetComponent(i);
      ADD_FAILURE() << i;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), Format("List index out of bounds (%d)", i));
    }
  }
}

TEST(Component, ClassRegistryCreatesByName) {
  TComponent owner(nullptr);
  // The registry matches class names case-insensitively, and the component it creates is owned by
  // the owner passed in.
  TComponent* c = CreateComponentByName("tcomponent", &owner);
  EXPECT_EQ(c->Owner(), &owner);
  EXPECT_EQ(c->ClassName(), "TComponent");
  try {
    CreateComponentByName("TMissing", &owner);
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TMissing not found");
  }
  // Not a component: known, but cannot be created from a form.
  EXPECT_THROW(CreateComponentByName("TPersistent", &owner), EClassNotFound);
}

TEST(Component, UnregisteredSubclassUsesTheNearestRegisteredClass) {
  class TLocal : public TDataModule {
   public:
    using TDataModule::TDataModule;
  };
  TLocal l(nullptr);
  // TLocal is not registered, so the lookup falls back to its nearest registered ancestor,
  // TDataModule.
  const TClassInfo* info = GetClassInfo(&l);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Name, "TDataModule");
  EXPECT_TRUE(info->FindProperty("OnCreate"));
  EXPECT_TRUE(info->FindProperty("tag")) << "inherited properties are found";
  ASSERT_GE(info->Properties().size(), 4u);
  // The property list puts inherited properties before the class's own.
  EXPECT_EQ(info->Properties()[0]->Name, "Name") << "inherited first";
}

}  // namespace
}  // namespace kw
