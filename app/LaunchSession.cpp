/*
 * Carries a run's starting conditions into a session header and back out of it, and hashes the
 * game's state so that two runs can be compared. RecordingHeader collects the conditions when
 * recording. For a replay, ChooseReplayFolder settles the data folder first, because
 * ApplyReplayHeader then writes the recorded files into it.
 */
#include "app/LaunchSession.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <fmt/format.h>

#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"

#ifndef REDSLICE_BUILD_ID
// Builds made without an id all carry this same text, so ApplyReplayHeader sees them as equal.
#define REDSLICE_BUILD_ID "unknown"
#endif

namespace {

// The data folder's files the game reads: only the save (the log and the window's place do
// not shape a run; the native layer's files are its own, and a replay has no native layer).
constexpr const char* kSessionFiles[] = {"PlayerData.json"};

// One FNV-1a round per byte: xor, then multiply, wrapping at 64 bits. The hash carries over from
// call to call, so the order of the calls matters.
void Mix(uint64_t& hash, std::string_view bytes) {
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
}

}  // namespace

engine::session::SessionHeader RecordingHeader(const LaunchOptions& options, uint64_t seed) {
  engine::session::SessionHeader h;
  h.build = REDSLICE_BUILD_ID;
  h.seed = seed;
  h.startClock = engine::Clock::NowMilliseconds();
  h.timeZone = engine::session::CurrentTimeZone();
  h.app["backend"] = ConstValue::Host_Http_Server;
  h.app["lookup"] = ConstValue::Host_Request_IPAddress;
  h.app["firstPage"] = options.gallery ? "Gallery" : "StartUp";
  // The save is read as it stands now, so the header must be made before the game writes to it.
  for (const char* name : kSessionFiles)
    h.files[name] = engine::Files::ReadAll(engine::Files::DataPath(name));
  return h;
}

bool ChooseReplayFolder(const engine::session::SessionTape& tape, LaunchOptions& options,
                        std::string& error) {
  namespace fs = std::filesystem;
  if (options.dataDir.empty()) {
    const fs::path base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    // mkdtemp replaces the six X's in place, hence the writable string, which afterwards holds the
    // real path. The folder is new, so the check for an existing save is not needed.
    std::string pattern = (base / "redslice-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      error = "cannot make a data folder for the replay in " + base.string();
      return false;
    }
    options.dataDir = pattern;
    return true;
  }
  // A replay writes the session's save over what is there: never over a player's own.
  for (const auto& [name, content] : tape.header.files) {
    // The name is checked even if the recording holds no content for it. With an error_code,
    // exists does not throw.
    std::error_code ec;
    if (fs::exists(fs::path(options.dataDir) / name, ec)) {
      error = fmt::format("{} already holds {}; a replay needs an empty or new --data-dir",
                          options.dataDir, name);
      return false;
    }
  }
  return true;
}

bool ApplyReplayHeader(const engine::session::SessionHeader& header, LaunchOptions& options,
                       std::string& error) {
  // A different build only warns; the replay still runs.
  if (header.build != REDSLICE_BUILD_ID)
    engine::Log::Warning("replay: recorded by build {}, replayed by build {}: it may diverge",
                         header.build, REDSLICE_BUILD_ID);
  engine::session::UseTimeZone(header.timeZone);
  engine::Random::Seed(header.seed);
  auto setting = [&](const char* key) {
    auto it = header.app.find(key);
    return it == header.app.end() ? std::string() : it->second;
  };
  if (!ConstValue::SetHostHttpServer(setting("backend"))) {
    error = "the session names no usable backend address";
    return false;
  }
  ConstValue::SetHostRequestIPAddress(setting("lookup"));
  options.gallery = setting("firstPage") == "Gallery";
  for (const auto& [name, content] : header.files) {
    // No content was recorded for this file, so none is created.
    if (!content) continue;
    if (!engine::Files::WriteAtomic(engine::Files::DataPath(name), *content)) {
      error = "cannot write " + engine::Files::DataPath(name);
      return false;
    }
  }
  return true;
}

// Recording and replay must mix the same parts in the same order, or equal states would give
// different sums.
uint64_t GameStateChecksum() {
  uint64_t hash = 14695981039346656037ull;
  if (DataManager::Exists()) Mix(hash, DataManager::Instance().PlayerData().ToText());
  // The spaces keep neighbouring values apart: 1 and 23 must not read like 12 and 3.
  Mix(hash,
      fmt::format("{} {} {} {} {} {} {}", ConstValue::UserID, ConstValue::RedPacket,
                  ConstValue::Gold, ConstValue::SavingPot_RedPacket, ConstValue::SavingPot_Gold,
                  ConstValue::BubbleRedPacketCount, ConstValue::FruitRedPacketCount));
  if (GameManager* game = engine::World::Get().FindComponent<GameManager>()) {
    // A missing parent counts as -1, which differs from an empty one with 0 children.
    engine::Transform* fruits = game->GameContext().m_FruitParent.Get();
    Mix(hash, fmt::format("state {} flying {}", static_cast<int>(game->CurrentState()),
                          fruits ? fruits->ChildCount() : -1));
  }
  if (LevelManager::Exists())
    Mix(hash, fmt::format("level {}", LevelManager::Instance().CurrentLevel().LevelID()));
  // Time enters as text with six decimals: a sixtieth of a second is hashed as "0.016667".
  Mix(hash, fmt::format("{:.6f}", engine::Time::SinceStart()));
  return hash;
}
