// Prints where the engine's TextLayout breaks lines, for a table of texts at several widths.
// The desktop build and the browser build each link their own libunibreak, so the same table
// printed by both shows at once whether a player sees the same lines in either
// (tests/web/linebreaks_test.py compares them).
//
//   linebreaks [FILE...]   the built-in cases, then the texts of each file: every string of a
//                          .json file that holds non-ASCII text, a .txt file whole (with markup)
//
// Advances are fixed (a wide character the size, any other half of it), so only where the
// breaks fall is compared, not how two builds of a font measure.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace {

using engine::json::Json;

struct Case {
  std::string name;
  std::string text;
};

// Where the game's texts stress the rules: Chinese beside ASCII, numbers with their units and
// currency signs, full-width punctuation that must not start a line, brackets and quotes that
// open or close, long words and addresses, explicit newlines, spaces.
const Case kEdgeCases[] = {
    {"cjk-punctuation", "切水果赢红包，每天都有新惊喜！快来试试吧。"},
    {"closing-run", "恭喜发财！！！您的提现申请已受理：款项将转入您的微信零钱；请留意？"},
    {"amount-yuan", "恭喜获得0.30元红包，满30元即可提现，每日限1次。"},
    {"yen-sign", "提现¥30.00到微信零钱，余额￥1,280.50，手续费¥0"},
    {"units", "下载约9MB，视频5s，概率100%，速度60fps，重量3.5kg，温度25℃"},
    {"cjk-ascii", "第3关Level 3：Boss来了！用WeChat登录后可领取red packet奖励"},
    {"brackets", "请阅读《用户协议》和《隐私政策》（以下简称“协议”）后点击【同意】"},
    {"quotes", "他说：“今天的红包真多！”然后‘笑了’。\"Quoted\" words 'here'"},
    {"ellipsis-dash", "等一下……马上就好——再切一个水果～～就能拿到红包～"},
    {"fullwidth-closing", "全角标点，。！？：；、）》」』】〉不能出现在行首。"},
    {"fullwidth-opening", "开头标点（《「『【〈不能留在行尾的字后面"},
    {"long-word", "Supercalifragilisticexpialidocious是一个很长的单词"},
    {"long-address", "详情请访问redslice.local/withdraw/record?page=2&size=50查看"},
    {"digits", "账号ID：1234567890123456，订单号20261201000042"},
    {"date-time", "更新日期：2026年12月1日 10:30，下次登录2026-12-08"},
    {"hyphen-slash", "self-service和re-login，每人/每天/每设备限3次"},
    {"newlines", "第一行\n第二行\n\n第四行\n"},
    {"spaces", "多个   空格   之间   的   文字   和   words   between"},
    {"mixed-sentence", "Hello, 世界! 你好world. This is Redslice 红包版 v0.1.0."},
    {"emoji", "红包🧧来了🎉快抢😀！"},
    {"kana", "ちょっと待ってね、カップラーメンができるまで。"},
    {"ideographic-space", "　　段首缩进两格，中间　有空格，100　%，Level　（一）"},
    {"leaders", "太棒了！……真的。…好的，¥…继续…"},
    {"letters-signs", "Price$30 or 30%off，café%，ID（一）和Привет（二）"},
    {"flags", "中国🇨🇳加油🇨🇳🇨🇳🇨🇳，a🇨🇳b"},
    {"leading-space", " 开头有一个空格的文字"},
    {"markup",
     "<b>一、账号</b>\n<size=44>1. "
     "您可使用微信授权登录</size>本游戏，<color=#FF0000>不会</color>获取密码。"},
};

// Widths in full-width characters at the base size: narrow panels to a wide dialog, and one
// that ends halfway through a wide character.
constexpr int kSize = 32;
const float kWidths[] = {4, 7, 9.5f, 12, 20};

bool IsWide(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1FAFF) ||
         (cp >= 0x20000 && cp <= 0x3FFFD);
}

class FixedMeasure final : public engine::TextMeasure {
 public:
  float Width(std::string_view utf8, const engine::TextStyle& style) override {
    float w = 0;
    for (size_t i = 0; i < utf8.size();) {
      const auto lead = uint8_t(utf8[i]);
      const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      uint32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
      for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
        cp = cp << 6 | (uint8_t(utf8[i + k]) & 0x3F);
      w += IsWide(cp) ? float(style.size) : float(style.size) / 2;
      i += length;
    }
    return w;
  }
  engine::FontMetrics Metrics(const engine::TextStyle& style) override {
    return {0.8f * float(style.size), 0.2f * float(style.size), float(style.size)};
  }
};

std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

void Print(const Case& c) {
  engine::RichText text;
  engine::TextStyle base;
  base.size = kSize;
  text.Parse(c.text, base);
  FixedMeasure measure;
  for (float columns : kWidths) {
    engine::TextLayoutOptions options;
    options.maxWidth = columns * float(kSize);
    options.base = base;
    engine::TextLayout layout;
    layout.Build(text, options, measure);
    std::printf("== %s @ %g\n", c.name.c_str(), double(columns));
    for (size_t i = 0; i < layout.Lines().size(); ++i)
      std::printf("%s\n", Escaped(layout.LineText(i)).c_str());
  }
}

bool HasNonAscii(const std::string& s) {
  for (char c : s)
    if (uint8_t(c) >= 0x80) return true;
  return false;
}

void CollectStrings(const Json& value, const std::string& where, std::vector<Case>& out) {
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (HasNonAscii(s)) out.push_back({where, s});
  } else if (value.is_object()) {
    for (const auto& [key, item] : value.items()) CollectStrings(item, where + "/" + key, out);
  } else if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i)
      CollectStrings(value[i], where + "/" + std::to_string(i), out);
  }
}

// The cases a file gives; false with a message when it cannot be read.
bool CasesOf(const std::string& path, std::vector<Case>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "linebreaks: cannot read %s\n", path.c_str());
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (!path.ends_with(".json")) {
    out.push_back({path, std::move(content).str()});
    return true;
  }
  Json table;
  std::string error;
  if (!engine::json::Parse(content.str(), table, &error)) {
    std::fprintf(stderr, "linebreaks: %s is not JSON: %s\n", path.c_str(), error.c_str());
    return false;
  }
  CollectStrings(table, path, out);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Case> cases(std::begin(kEdgeCases), std::end(kEdgeCases));
  for (int i = 1; i < argc; ++i)
    if (!CasesOf(argv[i], cases)) return 1;
  for (const Case& c : cases) Print(c);
  return 0;
}
