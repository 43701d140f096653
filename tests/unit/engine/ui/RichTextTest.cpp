// Markup of labels: colours, sizes and bold in runs; anything unknown or unbalanced shows the
// whole text as typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"

namespace {

using engine::Color;
using engine::RichText;
using engine::TextStyle;

// A run as "text|#RRGGBBAA|size|b".
std::string Describe(const RichText& t, const engine::StyledRun& r) {
  // Rounds a channel to the nearest byte and writes two hex digits: 0.5 gives int(128.0) = 128, so
  // "80". The channel must lie in 0..1, because nothing clamps it before it indexes the sixteen
  // digits.
  auto hex = [](float v) {
    const char* d = "0123456789ABCDEF";
    const int b = int(v * 255 + 0.5f);
    return std::string{d[b / 16], d[b % 16]};
  };
  const Color& c = r.style.color;
  // begin and end are byte offsets into the text with its tags removed, end exclusive. In the
  // Chinese case four three-byte characters and a space come first, so the "3" is bytes 13 to 14.
  return t.Plain().substr(r.begin, r.end - r.begin) + "|#" + hex(c.r) + hex(c.g) + hex(c.b) +
         hex(c.a) + "|" + std::to_string(r.style.size) + (r.style.bold ? "|b" : "");
}

TEST(UiRichText, TagsBecomeStyledRunsAndMistakesShowTheTextAsTyped) {
  // White, size 30 and not bold: a field that no tag changes must come out with these values, and
  // so must the single run of a refused markup.
  const TextStyle base{Color::White(), 30, false};
  struct Case {
    const char* markup;
    bool accepted;
    std::vector<std::string> runs;
  } cases[] = {
      {"plain", true, {"plain|#FFFFFFFF|30"}},
      {"a<color=#FF0000>b</color>c", true, {"a|#FFFFFFFF|30", "b|#FF0000FF|30", "c|#FFFFFFFF|30"}},
      {"<color=#00FF0080>half</color>", true, {"half|#00FF0080|30"}},
      {"今日剩余 <color=#ffde00>3</color> 次",
       true,
       {"今日剩余 |#FFFFFFFF|30", "3|#FFDE00FF|30", " 次|#FFFFFFFF|30"}},
      {"<size=40>big</size>", true, {"big|#FFFFFFFF|40"}},
      {"<b>bold</b> not", true, {"bold|#FFFFFFFF|30|b", " not|#FFFFFFFF|30"}},
      {"<b><color=#0000FF>x</color>y</b>", true, {"x|#0000FFFF|30|b", "y|#FFFFFFFF|30|b"}},
      {"3 < 5 and 7 > 2", true, {"3 < 5 and 7 > 2|#FFFFFFFF|30"}},
      {"", true, {}},
      {"<b>never closed", false, {"<b>never closed|#FFFFFFFF|30"}},
      {"closed </b> without opening", false, {"closed </b> without opening|#FFFFFFFF|30"}},
      {"<b><size=20>crossed</b></size>", false, {"<b><size=20>crossed</b></size>|#FFFFFFFF|30"}},
      {"<i>unknown</i>", false, {"<i>unknown</i>|#FFFFFFFF|30"}},
      {"<color=#GG0000>bad colour</color>",
       false,
       {"<color=#GG0000>bad colour</color>|#FFFFFFFF|30"}},
      {"<color=red>named</color>", false, {"<color=red>named</color>|#FFFFFFFF|30"}},
      {"<size=0>zero</size>", false, {"<size=0>zero</size>|#FFFFFFFF|30"}},
      {"<b=1>valued bold</b>", false, {"<b=1>valued bold</b>|#FFFFFFFF|30"}},
  };
  // A refused markup still has to yield its run, so the runs are compared whatever Parse returned.
  // Comparing whole vectors also catches a surplus, missing or misplaced run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    RichText t;
    EXPECT_EQ(t.Parse(c.markup, base), c.accepted);
    std::vector<std::string> runs;
    for (const auto& r : t.Runs()) runs.push_back(Describe(t, r));
    EXPECT_EQ(runs, c.runs);
  }
}

TEST(UiRichText, WithoutMarkupTagsAreText) {
  RichText t;
  // With the last argument false the tags are plain characters, so Parse has nothing to refuse and
  // returns true.
  EXPECT_TRUE(t.Parse("<b>x</b>", {}, false));
  EXPECT_EQ(t.Plain(), "<b>x</b>");
  // Fatal on purpose, since the next line indexes the first run.
  ASSERT_EQ(t.Runs().size(), 1u);
  EXPECT_FALSE(t.Runs()[0].style.bold);
}

}  // namespace
