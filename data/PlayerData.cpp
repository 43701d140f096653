/*
 * Turns the player record into compact JSON text and back, and rolls its daily counters at a day
 * change. Saving and loading both walk the one list from Fields, so a member missing there is
 * neither written nor read. CoreData goes through the Codec specialisation, as a flat object of
 * string values.
 */
#include "data/PlayerData.h"

#include "engine/json/FieldList.h"
#include "engine/json/Json.h"

namespace engine::json {

template <>
struct Codec<CoreDataTable> {
  static void Read(const Json& j, CoreDataTable& table, const Context* c) {
    // Emptied first, so a null member gives an empty table and no old entries mix with the ones
    // read.
    table = {};
    if (IsNull(j)) return;
    if (!IsObject(j)) throw FieldError("expected an object");
    ForEachMember(j, [&](const std::string& key, const Json& value) {
      std::string text;
      Codec<std::string>::Read(value, text, c);
      table.Set(key, std::move(text));
    });
  }
  static void Write(const CoreDataTable& table, Json& out, const Context*) {
    MakeObject(out);
    for (const auto& [key, text] : table.Entries()) SetString(Member(out, key), text);
  }
  static void WriteText(const CoreDataTable& table, std::string& out, const Context*) {
    out += '{';
    for (const auto& [key, text] : table.Entries()) {
      // The brace just added marks the first entry; later ones follow a closing quote and get a
      // comma, as in {"a":"1","b":"2"}.
      if (out.back() != '{') out += ',';
      AppendString(out, key);
      out += ':';
      AppendString(out, text);
    }
    out += '}';
  }
};

}  // namespace engine::json

std::string PlayerData::ResetTime() {
  TruntableCount = 20;
  IsGetSavingPot = false;
  StimulateCount = 0;
  WatchADCount = 0;
  // Switches on the count before the increment: a new save (0) returns "_cust5" and leaves PlayDay
  // at 1; the third call finds 2 and returns "_cust6".
  switch (PlayDay++) {
    case 0:
      return "_cust5";
    case 2:
      return "_cust6";
    case 6:
      return "_cust7";
    default:
      return "";
  }
}

std::string PlayerData::ToText() const {
  std::string text;
  WriteText(text);
  return text;
}

void PlayerData::WriteText(std::string& out) const {
  // AppendJsonText adds to the end, so text left from an earlier save would otherwise stay in
  // front.
  out.clear();
  engine::json::AppendJsonText(*this, out);
}

bool PlayerData::FromText(std::string_view text, PlayerData& out, std::string& error) {
  engine::json::Json j;
  if (!engine::json::Parse(text, j, &error)) return false;
  // The bare word null parses as valid JSON, so it needs its own check.
  if (j.is_null()) {
    error = "the save holds null";
    return false;
  }
  // Filled apart from out: a wrong member type throws halfway through, and the caller's record
  // must not be left half read.
  PlayerData read;
  try {
    engine::json::FromJson(j, read);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  out = std::move(read);
  return true;
}

const engine::json::FieldList<PlayerData>& PlayerData::Fields() {
  using P = PlayerData;
  // Built on the first call and shared afterwards. The quoted names are the keys in the save, so
  // renaming one orphans the value in existing saves.
  static const auto fields = engine::json::FieldList<P>()
                                 .Add("Money", &P::Money)
                                 .Add("Gold", &P::Gold)
                                 .Add("CreateTime", &P::CreateTime)
                                 .Add("OfflineTime", &P::OfflineTime)
                                 .Add("NextDayTime", &P::NextDayTime)
                                 .Add("FixedRedPacketTime", &P::FixedRedPacketTime)
                                 .Add("TruntableCount", &P::TruntableCount)
                                 .Add("IsGetSavingPot", &P::IsGetSavingPot)
                                 .Add("AudioSwitch", &P::AudioSwitch)
                                 .Add("UserID", &P::UserID)
                                 .Add("StimulateCount", &P::StimulateCount)
                                 .Add("IsGuide", &P::IsGuide)
                                 .Add("IsFirstLogin", &P::IsFirstLogin)
                                 .Add("IsFirstWithdraw", &P::IsFirstWithdraw)
                                 .Add("IsWatchAD_Three", &P::IsWatchAD_Three)
                                 .Add("IsWatchAD_Eight", &P::IsWatchAD_Eight)
                                 .Add("IsPassLevel_10", &P::IsPassLevel_10)
                                 .Add("PlayDay", &P::PlayDay)
                                 .Add("TotalMoney", &P::TotalMoney)
                                 .Add("WatchADCount", &P::WatchADCount)
                                 .Add("IsGetTotalMoney", &P::IsGetTotalMoney)
                                 .Add("CoreData", &P::CoreData);
  return fields;
}
