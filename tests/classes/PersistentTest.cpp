/*
 * Checks that class names carry no namespace prefix, that InheritsFrom follows the real class
 * hierarchy, and that Assign copies between like classes while throwing for others.
 */
#include <gtest/gtest.h>

#include "platform/classes/Classes.h"

namespace kw {
namespace {

class TPoint3 : public TPersistent {
 public:
  int X = 0;
  void Assign(TPersistent* Source) override {
    // Only another TPoint3 is copied; any other source, including null, goes to the base Assign,
    // which the test below shows throws EConvertError.
    if (auto* p = dynamic_cast<TPoint3*>(Source)) {
      X = p->X;
      return;
    }
    TPersistent::Assign(Source);
  }
};
class TOther : public TPersistent {};

TEST(Persistent, ClassNamesDropTheNamespace) {
  TPoint3 p;
  EXPECT_EQ(p.ClassName(), "TPoint3");
  EXPECT_TRUE(p.InheritsFrom<TPersistent>());
  EXPECT_FALSE(p.InheritsFrom<TOther>());
}

TEST(Persistent, UnsupportedAssignNamesBothClasses) {
  TPoint3 a, b;
  b.X = 5;
  a.Assign(&b);
  EXPECT_EQ(a.X, 5);
  TOther o;
  try {
    a.Assign(&o);
    // Reached only if Assign returns instead of throwing.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TOther to a TPoint3");
  }
  // A null source takes the same fallback path and throws too.
  EXPECT_THROW(a.Assign(nullptr), EConvertError);
}

}  // namespace
}  // namespace kw
