// A program that names skin classes only in a form file still gets them: this suite includes
// no header of the classes it creates, so nothing but the library's link mode keeps their
// registrations in the program.
#include <gtest/gtest.h>

#include <string>

#include "platform/classes/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// Each class with the registered ancestor that form files and the designer rely on.
struct TNamedClass {
  const char* Name;
  const char* Ancestor;
};
constexpr TNamedClass kNamedOnly[] = {
    {"TKwSkinPanel", "TKwSkinCustomPanel"},
    {"TKwSkinBorderPanel", "TKwSkinPanel"},
    {"TKwSkinLabel", "TKwSkinCustomLabel"},
    {"TKwSkinButton", "TKwSkinCustomButton"},
    {"TKwSkinImageButton", "TKwSkinCustomButton"},
    {"TKwSkinToolButton", "TKwSkinCustomButton"},
    {"TKwSkinAnimateButton", "TKwSkinCustomButton"},
    {"TKwURLButton", "TKwSkinLabel"},
    {"TKwSkinColorButton", "TKwSkinCustomButton"},
    {"TKwSkinCornerButton", "TKwSkinCustomColorButton"},
};

class FormOnlyClasses : public VclTest {};

TEST_F(FormOnlyClasses, FormFileCreatesClassesTheProgramNeverNames) {
  std::string text = "object F: TForm\n  Width = 300\n  Height = 200\n";
  int n = 0;
  for (const TNamedClass& c : kNamedOnly) {
    text += "  object C" + std::to_string(n) + ": " + c.Name + "\n    Left = " + std::to_string(10 * n) +
            "\n    Top = 10\n    Width = 40\n    Height = 20\n  end\n";
    ++n;
  }
  text += "end\n";
  auto* f = new TForm(GetApplication());
  ASSERT_NO_THROW(ReadFormFromText(f, text));
  n = 0;
  for (const TNamedClass& c : kNamedOnly) {
    SCOPED_TRACE(c.Name);
    auto* made = dynamic_cast<TControl*>(f->FindComponent("C" + std::to_string(n++)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassName(), c.Name);
    EXPECT_EQ(made->GetParent(), f);
    const TClassInfo* info = FindClassInfo(c.Name);
    const TClassInfo* ancestor = FindClassInfo(c.Ancestor);
    ASSERT_TRUE(info && ancestor);
    EXPECT_TRUE(info->InheritsFrom(ancestor));
  }
  delete f;
}

}  // namespace
}  // namespace kw::test
