// Line breaking: Chinese wraps between characters but closing punctuation stays on the line
// before; "\n" breaks; trailing spaces hang; a word wider than the line is cut; and the real
// font gives the same breaks.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextRaster.h"

namespace {

using engine::RichText;
using engine::TextLayout;
using engine::TextLayoutOptions;

// Every character one size wide, except ASCII at half: widths in whole characters are easy
// to reason about.
class FixedMeasure : public engine::TextMeasure {
 public:
  float Width(std::string_view s, const engine::TextStyle& style) override {
    float w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const auto c = uint8_t(s[i]);
      if (c < 0x80)
        w += float(style.size) / 2;
      else if ((c & 0xC0) == 0xC0)
        w += float(style.size);
    }
    return w;
  }
  engine::FontMetrics Metrics(const engine::TextStyle& style) override {
    return {0.8f * float(style.size), 0.2f * float(style.size), float(style.size)};
  }
};

// A text laid out at a width (pixels) and base size.
struct Laid {
  RichText text;
  TextLayoutOptions options;
  TextLayout layout;
  Laid(const char* markup, float width, int size, engine::TextMeasure& measure) {
    text.Parse(markup, {engine::Color::White(), size, false});
    options.maxWidth = width;
    options.base.size = size;
    layout.Build(text, options, measure);
  }
};

std::vector<std::string> Lines(const TextLayout& layout) {
  std::vector<std::string> out;
  for (size_t i = 0; i < layout.Lines().size(); ++i) out.push_back(layout.LineText(i));
  return out;
}

TEST(UiTextLayout, LinesBreakWhereTheRulesAllow) {
  struct Case {
    const char* text;
    float widthInChars;  // of 10-pixel characters
    std::vector<std::string> lines;
  } cases[] = {
      {"一二三四五六七八", 4, {"一二三四", "五六七八"}},
      // "，" may not start a line: "四，" moves down together.
      {"一二三四，五六七", 4, {"一二三", "四，五六", "七"}},
      {"一二三。」四五", 3, {"一二", "三。」", "四五"}},
      // "（" may not end one: it goes down with what it opens.
      {"一二（三）四", 3, {"一二", "（三）", "四"}},
      {"第一行\n第二行", 10, {"第一行", "第二行"}},
      {"空行\n\n之后", 10, {"空行", "", "之后"}},
      {"abc def ghi", 2, {"abc", "def", "ghi"}},  // trailing spaces hang past the line
      {"abcdefghij", 2, {"abcd", "efgh", "ij"}},  // no break opportunity: cut
      {"今日剩余 3 次", 20, {"今日剩余 3 次"}},
      // "～" closes like "，": it goes down with the character before it, never alone.
      {"一二三四～五六", 4, {"一二三", "四～五六"}},
      // A paragraph never ends on a character and its closing punctuation alone: the one
      // before goes down with them ("来拿！", not "拿！").
      {"一二三四五六拿！", 6, {"一二三四五", "六拿！"}},
      {"一二三四五六拿！\n下一段", 6, {"一二三四五", "六拿！", "下一段"}},
      // Elsewhere a short last line stays as it is.
      {"一二三四五六七", 6, {"一二三四五六", "七"}},
      // A flag (two regional indicators) stays whole; a break may come between two flags.
      {"中国🇨🇳🇨🇳加油", 3, {"中国", "🇨🇳", "🇨🇳加", "油"}},
      // A letter holds on to the full-width bracket after it ("Redslice（").
      {"ab（一）", 2, {"ab（", "一）"}},
      // The ideographic space breaks like an ideograph.
      {"　　一二三", 2, {"　　", "一二", "三"}},
  };
  FixedMeasure measure;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Laid laid(c.text, c.widthInChars * 10, 10, measure);
    EXPECT_EQ(Lines(laid.layout), c.lines);
    for (const auto& line : laid.layout.Lines()) EXPECT_LE(line.width, laid.options.maxWidth);
  }
}

TEST(UiTextLayout, LinesStackByTheirTallestPieceAndStylesSplitPieces) {
  FixedMeasure measure;
  const Laid laid("小<size=20>大</size>小\n下", 1000, 10, measure);
  const TextLayout& layout = laid.layout;
  ASSERT_EQ(layout.Lines().size(), 2u);
  const auto& first = layout.Lines()[0];
  EXPECT_EQ(first.pieceCount, 3u);
  EXPECT_FLOAT_EQ(first.height, 20);
  EXPECT_FLOAT_EQ(first.baseline, 16);
  EXPECT_FLOAT_EQ(layout.Pieces()[first.firstPiece + 2].x, 30);
  EXPECT_FLOAT_EQ(layout.Lines()[1].top, 20);
  EXPECT_FLOAT_EQ(layout.Height(), 30);
}

// Measured widths are kept by font, size, weight and text: a piece measured again, after
// others at other sizes, weights and lengths (some too long to keep), has the width the font
// library gives it at that moment.
TEST(UiTextLayout, AWidthMeasuredAgainIsTheFontLibrarysOwn) {
  auto font = engine::Font::Default();
  ASSERT_NE(font, nullptr) << "Noto Sans CJK is part of the set-up";
  const std::string longPiece(60, 'W');  // longer than a kept slot
  const std::vector<std::string> pieces = {"0",       "12",   "红包", "x 99", "领取红包奖励",
                                           longPiece, "WAVE", "Wave"};
  struct Style {
    int size;
    bool bold;
  };
  const std::vector<Style> styles = {{24, false}, {24, true}, {40, false}, {57, true}};
  auto direct = [&](const std::string& piece, const Style& s) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font->At(s.size, s.bold), piece.c_str(), &w, &h);
    return float(w);
  };
  for (int round = 0; round < 3; ++round) {
    engine::ui_detail::FontMeasure measure(*font);
    for (const Style& style : styles) {
      for (const std::string& piece : pieces) {
        SCOPED_TRACE(piece + " at " + std::to_string(style.size) + (style.bold ? " bold" : ""));
        const float width = measure.Width(piece, {{1, 1, 1, 1}, style.size, style.bold});
        EXPECT_EQ(width, direct(piece, style));
        EXPECT_GT(width, 0);
      }
    }
  }
  engine::ui_detail::FontMeasure measure(*font);
  EXPECT_EQ(measure.Width("", {{1, 1, 1, 1}, 24, false}), 0);
  EXPECT_LT(measure.Width("WAVE", {{1, 1, 1, 1}, 24, false}),
            measure.Width("WAVE", {{1, 1, 1, 1}, 40, false}));
}

TEST(UiTextLayout, TheChineseFaceKeepsClosingPunctuationOnTheLine) {
  auto font = engine::Font::Default();
  ASSERT_NE(font, nullptr) << "Noto Sans CJK is part of the set-up";
  engine::ui_detail::FontMeasure measure(*font);
  // At 40 pixels a CJK character is 40 wide: nine fit a 370-pixel line, so a naive cut
  // would put "，" (the tenth) first on the second line.
  const Laid laid("红包已经到账了请查，谢谢你的参与和支持。", 370, 40, measure);
  const TextLayout& layout = laid.layout;
  const auto lines = Lines(layout);
  ASSERT_GE(lines.size(), 2u);
  for (size_t i = 1; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_NE(lines[i].rfind("，", 0), 0u);
    EXPECT_NE(lines[i].rfind("。", 0), 0u);
  }
  EXPECT_EQ(lines[0], "红包已经到账了请");
  EXPECT_EQ(lines[1].rfind("查，", 0), 0u);
  for (const auto& line : layout.Lines()) EXPECT_LE(line.width, 370);
}

}  // namespace

namespace {

TEST(UiText, BestFitTakesTheLargestSizeThatFitsAndLayoutsRepeatOnlyOnChange) {
  const char* sentence = "满足条件后即可提现，到账时间以平台为准。";
  engine::Text fitted;
  fitted.text = sentence;
  fitted.bestFit = true;
  fitted.minSize = 10;
  fitted.maxSize = 80;
  const engine::Rect box{0, 0, 300, 100};
  ASSERT_TRUE(fitted.UpdateLayout(box));
  const int size = fitted.UsedSize();
  EXPECT_GT(size, 10);
  EXPECT_LT(size, 80);
  EXPECT_LE(fitted.Layout().Height(), box.height);
  engine::Text larger;
  larger.text = sentence;
  larger.fontSize = size + 1;
  ASSERT_TRUE(larger.UpdateLayout(box));
  EXPECT_GT(larger.Layout().Height(), box.height);

  // Moving the box changes nothing; a new width or a new text lays it out again.
  const uint64_t before = engine::Text::LayoutCount();
  larger.UpdateLayout({50, 70, 300, 100});
  EXPECT_EQ(engine::Text::LayoutCount(), before);
  larger.UpdateLayout({0, 0, 200, 100});
  EXPECT_EQ(engine::Text::LayoutCount(), before + 1);
  larger.text = "别的";
  larger.UpdateLayout({0, 0, 200, 100});
  EXPECT_EQ(engine::Text::LayoutCount(), before + 2);
}

}  // namespace
