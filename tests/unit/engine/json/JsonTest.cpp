/*
 * Tests how field lists turn structs into JSON and back, and the writers that append text without
 * building a document first. Record gathers the member kinds under test: integer, float, optional,
 * enumeration, list of structs, map, and a member kept out of JSON. Dump of the built document is
 * the reference, and the direct writers must match it byte for byte. In the other direction
 * FromJson fills an existing object and throws FieldError on a value that does not fit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>

#include "engine/json/FieldList.h"
#include "engine/json/Json.h"

using namespace engine::json;

namespace {

// B is 3 and not 1, so the written number shows the enumerator's value and not its position.
enum class Kind { A = 0, B = 3 };

struct Inner {
  int x = 1;
  static const FieldList<Inner>& Fields() {
    static const auto f = FieldList<Inner>().Add("x", &Inner::x);
    return f;
  }
};

struct Record {
  int64_t m_Money = 0;
  float m_Rate = 0;
  std::optional<std::string> m_Name;
  Kind m_Kind = Kind::A;
  std::vector<Inner> m_List;
  std::map<int, std::string> m_Table;
  bool m_Cached = false;
  // The order of the Add calls sets the order of members in the text. kNonSerialized shuts
  // m_Cached out in both directions: true is not written, and a true in the input is not taken.
  static const FieldList<Record>& Fields() {
    static const auto f = FieldList<Record>()
                              .Add("m_Money", &Record::m_Money)
                              .Add("m_Rate", &Record::m_Rate)
                              .Add("m_Name", &Record::m_Name)
                              .Add("m_Kind", &Record::m_Kind)
                              .Add("m_List", &Record::m_List)
                              .Add("m_Table", &Record::m_Table)
                              .Add("m_Cached", &Record::m_Cached, kNonSerialized);
    return f;
  }
};

}  // namespace

TEST(Json, WritesMembersInDeclarationOrderWithTheConventions) {
  Record r;
  r.m_Money = 9007199254740993;  // above 2^53: must stay exact
  // Widened to double this would be 0.10000000149..., so the writer has to format it as a float to
  // get 0.1.
  r.m_Rate = 0.1f;
  r.m_Kind = Kind::B;
  r.m_List = {Inner{}, Inner{5}};
  // Given as 2, 1 but written as 1, 2, because std::map sorts by key. The int keys become strings,
  // as JSON member names must be.
  r.m_Table = {{2, "b"}, {1, "a"}};
  r.m_Cached = true;
  EXPECT_EQ(
      Dump(ToJson(r)),
      R"({"m_Money":9007199254740993,"m_Rate":0.1,"m_Name":null,"m_Kind":3,"m_List":[{"x":1},{"x":5}],"m_Table":{"1":"a","2":"b"}})");
  Record whole;
  whole.m_Rate = 1.0f;
  EXPECT_NE(Dump(ToJson(whole)).find("\"m_Rate\":1.0"), std::string::npos)
      << "floats keep a decimal point";
}

TEST(Json, ReadIgnoresUnknownKeepsDefaultsAndNamesBadMembers) {
  Json j;
  ASSERT_TRUE(
      Parse(R"({"m_Money":9007199254740993,"m_Name":"红包","extra":1,"m_Cached":true})", j));
  Record r;
  FromJson(j, r);
  EXPECT_EQ(r.m_Money, 9007199254740993);
  EXPECT_EQ(r.m_Name.value(), "红包");
  EXPECT_FALSE(r.m_Cached);
  EXPECT_EQ(r.m_Kind, Kind::A);

  ASSERT_TRUE(Parse(R"({"m_List":[{"x":"seven"}]})", j));
  try {
    FromJson(j, r);
    FAIL() << "expected a FieldError";
  } catch (const FieldError& e) {
    // The message must contain the outer member's name, although the bad value sits in x of a list
    // element.
    EXPECT_NE(std::string(e.what()).find("m_List"), std::string::npos);
  }
  EXPECT_FALSE(Parse("{\"a\":", j));

  Inner narrow;
  // A plain cast to int would turn these into 0, 2147483647 and -1, all believable values, so the
  // reader has to check the range and throw.
  for (const char* big :
       {R"({"x":4294967296})", R"({"x":-2147483649})", R"({"x":18446744073709551615})"}) {
    ASSERT_TRUE(Parse(big, j));
    EXPECT_THROW(FromJson(j, narrow), FieldError) << big;
  }
}

TEST(Json, InvalidUtf8DoesNotBreakTheWriter) {
  // The byte 0xff does not occur in valid UTF-8, and one bad name must not cost the whole
  // document.
  Json j = {{"name", std::string("ok\xff")}};
  EXPECT_NO_THROW(Dump(j));
}

// Records are also written straight to text (saves, messages); that text must be the one the
// document would dump, byte for byte, for every kind of value.
TEST(Json, TextWrittenStraightIsTheDocumentsDump) {
  // Among these are both zeros, the largest float, the smallest subnormal (1e-45f) and 2^24, above
  // which a float can no longer hold every integer.
  const float floats[] = {0.0f,   -0.0f, 0.1f,       1.0f,      -2.5f,    1e-5f, 3.4028235e38f,
                          1e-45f, 1e7f,  1.2345e15f, 123456.7f, 16777216, 0.3f,  -7e-3f};
  for (float v : floats) {
    std::string text;
    AppendFloat(text, v);
    Json j;
    SetFloat(j, v);
    EXPECT_EQ(text, Dump(j)) << v;
  }
  // NaN and the infinities have no JSON form, so the direct writer must follow whatever the dump
  // gives for them. 9007199254740993.0 is already rounded to ...992 by the compiler, and 5e-324 is
  // the smallest positive double.
  const double doubles[] = {0.0,
                            -0.0,
                            0.1,
                            1.0 / 3,
                            1e300,
                            -1e-300,
                            5e-324,
                            1e15,
                            1e16,
                            123.0,
                            1e21,
                            2e-7,
                            9007199254740993.0,
                            std::nan(""),
                            INFINITY,
                            -INFINITY};
  for (double v : doubles) {
    std::string text;
    AppendDouble(text, v);
    EXPECT_EQ(text, Dump(Json(v))) << v;
  }
  // The explicit length 11 takes in the zero byte after "nul:" and the literal's own closing zero.
  // The last five strings are invalid UTF-8: a stray byte, a sequence cut short, an overlong form,
  // a surrogate, and a code point past U+10FFFF.
  const std::string strings[] = {"",
                                 "plain",
                                 "quote \" backslash \\ slash /",
                                 "\b\f\n\r\t",
                                 std::string("\x01\x1f\x7f nul:\0!", 11),
                                 "红包 ✓ 😀",
                                 "\xff bad",
                                 "cut \xe7\xba",
                                 "overlong \xc0\xaf",
                                 "surrogate \xed\xa0\x80",
                                 "past the last \xf4\x90\x80\x80"};
  for (const std::string& v : strings) {
    std::string text;
    AppendString(text, v);
    EXPECT_EQ(text, Dump(Json(v))) << v;
  }
  // INT64_MIN has no positive counterpart, so a writer that simply negates the value would
  // overflow on it.
  for (int64_t v : {int64_t(0), int64_t(-1), INT64_MIN, INT64_MAX}) {
    std::string text;
    AppendInt(text, v);
    EXPECT_EQ(text, Dump(Json(v)));
  }
  std::string text;
  // This value does not fit int64_t, hence the separate writer for unsigned numbers.
  AppendUnsigned(text, UINT64_MAX);
  EXPECT_EQ(text, Dump(Json(UINT64_MAX)));

  Record r;
  r.m_Money = -42;
  r.m_Rate = 2.75f;
  r.m_Name = "名字\n";
  r.m_List = {Inner{}, Inner{-5}};
  r.m_Table = {{10, "ten"}, {-3, ""}};
  // The default record covers a null name with an empty list and table; r fills them, with
  // negative numbers, an escape and an empty string among the values.
  for (const Record& record : {Record{}, r}) {
    EXPECT_EQ(ToJsonText(record), Dump(ToJson(record)));
    std::string kept = "what the last write left";
    // The writer appends, so a buffer used again has to be cleared first or the old text would
    // stay in front.
    kept.clear();
    AppendJsonText(record, kept);
    EXPECT_EQ(kept, Dump(ToJson(record)));
  }
}
