// Every control of the gallery's form file written to a form file and read back paints the
// same pixels: through the text form and through the binary form.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/classes/FormStreams.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// Climbs two directory levels above the test data directory and reads
// examples/gallery/GalleryForm.kfm from there.
std::string GalleryFormFile() {
  return (std::filesystem::path(KW_TEST_DATA_DIR).parent_path().parent_path() / "examples" / "gallery" /
          "GalleryForm.kfm")
      .string();
}

// "" when equal, else the first line that differs.
std::string FirstDifference(const std::string& A, const std::string& B) {
  std::size_t pos = 0, line = 1;
  while (true) {
    const std::size_t ea = A.find('\n', pos), eb = B.find('\n', pos);
    // With no newline left, find gives npos and substr takes the rest of the text, so the last
    // line is compared too.
    const std::string la = A.substr(pos, ea - pos), lb = B.substr(pos, eb - pos);
    if (la != lb || (ea == std::string::npos) != (eb == std::string::npos))
      return "line " + std::to_string(line) + ": '" + la + "' became '" + lb + "'";
    if (ea == std::string::npos) return "";
    pos = ea + 1;
    ++line;
  }
}

class GalleryRoundTrip : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    // Registers do-nothing handlers under these names: the first read gets Handlers directly and
    // the copies get them through Options.
    for (const char* h : {"OkClick", "CancelClick", "MenuClick", "ControlClick", "NCMenuClick"})
      Handlers.Add<TNotifyEvent>(h, [](TObject*) {});
    Options.Handlers = &Handlers;
  }
  void TearDown() override {
    FreeKwSkinResManager();
    VclTest::TearDown();
  }
  // Shows F at a fixed place, paints it with the pointer away, and returns its window's pixels.
  std::unique_ptr<TBitmap32> Paint(TForm* F) {
    // The pointer is kept away so no hover look reaches the pixels, and both snapshots come from a
    // form at the same screen place.
    Drv.MoveMouse({1900, 1000});
    F->SetLeft(10);
    F->SetTop(10);
    F->Show();
    Run();
    auto shot = Drv.SnapshotWindow(F->GetHandle());
    // Hiding the form and running again leaves the place free for the next form shown there.
    F->Hide();
    Run();
    return shot;
  }
  TEventHandlers Handlers;
  TReadOptions Options;
};

TEST_F(GalleryRoundTrip, WrittenAndReadBackPaintsTheSamePixels) {
  std::unique_ptr<TForm> original(new TForm(nullptr));
  ReadFormFromFile(original.get(), GalleryFormFile(), &Handlers);
  // Needs more than 50 components, so a read that yields a nearly empty form fails here.
  ASSERT_GT(original->GetComponentCount(), 50);
  const std::string text = ComponentToText(original.get());
  TMemoryStream binaryForm;
  WriteComponent(binaryForm, original.get());
  auto expected = Paint(original.get());
  ASSERT_NE(expected, nullptr);

  // The first pass reads the text form, the second reads the binary form.
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    std::unique_ptr<TForm> copy(new TForm(nullptr));
    if (binary) {
      // Rewinds the stream, because WriteComponent left it at its end.
      binaryForm.SetPosition(0);
      ReadComponent(binaryForm, copy.get(), nullptr, Options);
    } else {
      ReadComponentFromText(text, copy.get(), nullptr, Options);
    }
    // Each copy, even the binary one, is written back as text, and that text must match the
    // original's exactly.
    EXPECT_EQ(FirstDifference(text, ComponentToText(copy.get())), "");
    auto got = Paint(copy.get());
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->GetWidth(), expected->GetWidth());
    ASSERT_EQ(got->GetHeight(), expected->GetHeight());
    int differ = 0;
    TPoint first{-1, -1};
    for (int y = 0; y < got->GetHeight(); ++y)
      for (int x = 0; x < got->GetWidth(); ++x)
        if (got->GetPixel(x, y) != expected->GetPixel(x, y) && differ++ == 0) first = {x, y};
    EXPECT_EQ(differ, 0) << "first at " << first.X << "," << first.Y;
  }
}

}  // namespace
}  // namespace kw::test
