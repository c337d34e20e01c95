// SPDX-License-Identifier: MIT
// The test-support helpers a program uses to test its own forms.
#include <fieldedit/editor/form_testing.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/screen/window.hpp>

namespace fieldedit {
namespace {

// Drives forms and a yes/no window through ScriptedKeys, which mixes keys to type with points at
// which a callback looks at the screen. A script is set up before RunForm or AskYesNo is called
// and is worked through in order while that call waits for keys, so a point that is never met
// holds up what follows it. Afterwards Missed names the points not reached. The callbacks read the
// screen through FieldTextOnScreen and MessageOnScreen, using the form built here, whose umlauts
// and quotation marks check that text is handled by character rather than by byte.
Form PinForm() {
  Form form;
  form.messageRow = 24;
  form.fields = {Field{.row = 5, .col = 10, .length = 6, .text = "Jörg"},
                 Field{.row = 7, .col = 10, .length = 4, .charClass = CharClass::Digits}};
  form.fields[1].validate = [](const std::string& text) -> std::optional<std::string> {
    // size() counts bytes, which equals characters here because the field takes digits only.
    if (text.size() == 4) return std::nullopt;
    return "PIN: four digits, not «" + text + "»";
  };
  return form;
}

TEST(FormTesting, ReadsFieldsAndTheMessageAtNamedPoints) {
  MemoryConsole mem;
  const Form form = PinForm();
  std::vector<std::string> seen;
  ScriptedKeys keys(mem);
  keys.WhenInField(form, 0, [&] { seen.push_back(FieldTextOnScreen(mem.GetConsole(), form, 0)); })
      .Type("ü\n12\n")
      .WhenShown("four digits", [&] { seen.push_back(MessageOnScreen(mem.GetConsole(), form)); })
      .Type("34")
      .WhenInField(form, 1, [&] { seen.push_back(FieldTextOnScreen(mem.GetConsole(), form, 1)); })
      .Press(Key::Char(13));
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(keys.Missed(), std::vector<std::string>{});
  EXPECT_EQ(seen, (std::vector<std::string>{"Jörg", "PIN: four digits, not «12»", "1234"}));
  EXPECT_EQ(result.texts, (std::vector<std::string>{"üörg", "1234"}));
  EXPECT_EQ(MessageOnScreen(mem.GetConsole(), form), "");
}

// A message area inside a frame reads as its own columns, not the frame's
// edges with it; in a centred form, where its area puts it.
TEST(FormTesting, TheMessageIsReadFromTheMessageAreaOnly) {
  for (const bool centred : {false, true}) {
    MemoryConsole mem;
    Form form = PinForm();
    form.messageFirst = 2;
    form.messageLast = 39;
    if (centred) {
      form.placement = Placement::Centred();
      // Centring 40 columns in 80 leaves 20 on the left, so message columns 2 to 39 move to 22 to
      // 59.
      form.area = ScreenSize{40, 24};
    }
    const Form placed = Placed(form, mem.GetConsole().Size());
    // The frame needs final screen positions, hence the placed copy. It touches the message area
    // on both sides, so reading one column too many would pick up an edge.
    DrawFrame(mem.GetConsole(), placed.messageRow - 1, placed.messageRow + 1, placed.messageFirst - 1,
              placed.messageLast + 1, {7, 0});
    std::string seen;
    ScriptedKeys keys(mem);
    // With "34" added the field holds "1234", so the validator no longer holds back the end of the
    // form.
    keys.Type("\n12\n").WhenShown("four digits", [&] { seen = MessageOnScreen(mem.GetConsole(), form); }).Type("34");
    RunForm(mem.GetConsole(), form);
    EXPECT_EQ(seen, "PIN: four digits, not «12»") << (centred ? "centred" : "unplaced") << "\n"
                                                   << mem.ScreenText();
  }
}

TEST(FormTesting, AMaskedFieldReadsAsItsMaskAndAPointNeverReachedIsNamed) {
  MemoryConsole mem;
  Form form = PinForm();
  form.fields[0].mask = '*';
  // Field 1 stays empty in this test; with its validator set, the normal end would be refused.
  form.fields[1].validate = nullptr;
  ScriptedKeys keys(mem);
  bool ran = false;
  keys.Type("x").WhenShown("no such text", [&] { ran = true; }).WhenInField(form, 1, [&] { ran = true; });
  RunForm(mem.GetConsole(), form);  // the fallback Ctrl F10 ends it
  EXPECT_FALSE(ran);
  // The second point is listed as well, because it stands behind the first and the cursor never
  // leaves field 0.
  EXPECT_EQ(keys.Missed(), (std::vector<std::string>{"shown \"no such text\"", "in field 1"}));
  // "xörg" is four characters but five bytes in UTF-8, and the mask shows one star per character.
  EXPECT_EQ(FieldTextOnScreen(mem.GetConsole(), form, 0), "****");
}

TEST(FormTesting, PointsSeeAWindowWhileItWaits) {
  MemoryConsole mem;
  ScriptedKeys keys(mem);
  bool asked = false;
  // AskYesNo adds " (Y/N)" to the question, so the point waits for the full prompt as shown.
  keys.WhenShown("Größe übernehmen? (Y/N)", [&] { asked = true; }).Type("j").Type("y");
  EXPECT_TRUE(AskYesNo(mem.GetConsole(), "Größe übernehmen?"));
  EXPECT_TRUE(asked);
  EXPECT_EQ(mem.BeepCount(), 1);  // j is no answer
}

}  // namespace
}  // namespace fieldedit
