/*
 * Pins down the JSON text that field lists produce and how the same lists read it back. Record and
 * Inner describe their members through a static Fields() list, which ToJson walks to write and
 * FromJson walks to fill an existing object. Since the object is filled in place, members absent
 * from the text keep what they held. Parse reports bad syntax by returning false, while a value
 * that does not fit its member raises FieldError.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "engine/json/FieldList.h"
#include "engine/json/Json.h"

using namespace engine::json;

namespace {

// B is 3 rather than 1 so the expected text shows that the numeric value is written, not the
// position.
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
  // Printed as a double this float would show its rounding error, 0.10000000149; the expected text
  // is the short 0.1.
  r.m_Rate = 0.1f;
  r.m_Kind = Kind::B;
  r.m_List = {Inner{}, Inner{5}};
  // Given as 2, 1 but written as "1", "2": std::map sorts by key, and the int keys become JSON
  // strings.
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
  // The text says true, yet a kNonSerialized member is skipped when reading as well as when
  // writing.
  EXPECT_FALSE(r.m_Cached);
  EXPECT_EQ(r.m_Kind, Kind::A);

  ASSERT_TRUE(Parse(R"({"m_List":[{"x":"seven"}]})", j));
  try {
    FromJson(j, r);
    FAIL() << "expected a FieldError";
  } catch (const FieldError& e) {
    EXPECT_NE(std::string(e.what()).find("m_List"), std::string::npos);
  }
  EXPECT_FALSE(Parse("{\"a\":", j));

  Inner narrow;
  // 2^32, one below the int32 minimum, and 2^64 - 1. Plain narrowing would turn the first into 0
  // and the last into -1, so a range check has to come before the cast.
  for (const char* big :
       {R"({"x":4294967296})", R"({"x":-2147483649})", R"({"x":18446744073709551615})"}) {
    ASSERT_TRUE(Parse(big, j));
    EXPECT_THROW(FromJson(j, narrow), FieldError) << big;
  }
}

TEST(Json, InvalidUtf8DoesNotBreakTheWriter) {
  // The byte 0xff cannot occur in valid UTF-8.
  Json j = {{"name", std::string("ok\xff")}};
  EXPECT_NO_THROW(Dump(j));
}
