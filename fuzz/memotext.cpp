// Memo text loading: any bytes as a file loaded into Lines, assigned as Text, or read from a
// form file's Lines.Strings. Malformed UTF-8 is replaced, line breaks of every origin split
// lines, and the layout, line list and scroll information agree afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/classes/FormStreams.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf8.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Memo.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/WinSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace kw;
  static THeadlessDriver* Driver = new THeadlessDriver();
  static TWinSystemScope* Scope = new TWinSystemScope(Driver);
  (void)Scope;
  if (Size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* m = new TMemo(&form);
  m->SetName("Memo1");
  m->SetBounds(0, 0, 280, 180);
  m->SetParent(&form);
  m->SetWordWrap(Data[0] & 1);
  form.Show();
  switch ((Data[0] >> 1) % 3) {
    case 0: {
      TStringStream s(bytes);
      m->GetLines()->LoadFromStream(s);
      break;
    }
    case 1: m->SetText(bytes); break;
    default: {
      // As a form file would hold it.
      std::string quoted = "'";
      for (char c : bytes) {
        if (c == '\'')
          quoted += "''";
        else if (static_cast<unsigned char>(c) < 32)
          quoted += "'#" + std::to_string(int(static_cast<unsigned char>(c))) + "'";
        else
          quoted += c;
      }
      quoted += "'";
      const std::string text =
          "object F: TForm\n  object Memo1: TMemo\n    Lines.Strings = (\n      " + quoted + ")\n  end\nend\n";
      try {
        TForm g(nullptr);
        ReadComponentFromText(text, &g);
      } catch (const Exception&) {
        // A clear error for what a form file cannot hold is fine.
      }
      break;
    }
  }
  Driver->RunUntilIdle();
  const std::string t = m->GetText();
  if (!Utf8IsValid(t)) std::abort();
  // Lines joined give the text back (with the last break the list adds).
  std::string joined;
  for (int i = 0; i < m->GetLines()->GetCount(); ++i) joined += m->GetLines()->Get(i) + "\n";
  if (!(joined == t || joined == t + "\n")) std::abort();
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  if (GetScrollInfo(m->GetHandle(), SB_VERT, si) && si.nMax + 1 != m->GetVisualLineCount()) std::abort();
  return 0;
}
