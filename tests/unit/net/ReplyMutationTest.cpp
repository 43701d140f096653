#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "net/NetManager.h"
#include "tests/unit/net/ReplyListeners.h"

namespace {

// One random edit of a reply: the kinds of damage a broken proxy, a truncated read or a
// hostile server produce.
std::string Mutate(std::string text, std::mt19937& rng, const std::vector<std::string>& others) {
  static const std::string kPieces[] = {
      "{",       "}",    "[",  "]",     "\"",         ":",
      ",",       "null", "-1", "1e999", "4294967296", "9223372036854775808",
      "\"x\"",   "true", "{}", "[]",    "\"data\"",   "\"mid\"",
      "\\u0000", "\xff", "0.5"};
  auto pick = [&](size_t n) {
    return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0;
  };
  size_t at = pick(text.size() + 1);
  switch (pick(6)) {
    case 0:
      if (!text.empty()) text[pick(text.size())] = static_cast<char>(pick(256));
      break;
    case 1:
      text.insert(at, kPieces[pick(std::size(kPieces))]);
      break;
    case 2:
      text.erase(at, pick(16));
      break;
    case 3:
      text.resize(at);
      break;
    case 4: {
      const std::string& other = others[pick(others.size())];
      size_t from = pick(other.size() + 1);
      text = text.substr(0, at) + other.substr(from);
      break;
    }
    default: {
      size_t digit = text.find_first_of("0123456789", at);
      if (digit != std::string::npos) text.replace(digit, 1, kPieces[pick(std::size(kPieces))]);
    }
  }
  return text;
}

}  // namespace

// Seeded, so a failure is reproducible: every mutated reply is either delivered as a record
// or dropped, and the process survives (under ASan/UBSan in the sanitizer build).
TEST(ReplyMutation, DamagedRepliesNeverCrashTheDecoder) {
  net_test::ReplyListeners listeners;
  engine::Log::SetConsole(false);
  auto corpus = net_test::LoadCorpus();
  ASSERT_GE(corpus.size(), 10u);
  std::vector<std::string> texts;
  for (const auto& [name, text] : corpus) texts.push_back(text);
  std::mt19937 rng(20261222);
  size_t delivered = 0, tried = 0;
  for (const std::string& seed : texts) {
    for (int round = 0; round < 400; ++round) {
      std::string text = seed;
      for (int edits = 1 + round % 4; edits > 0; --edits)
        text = Mutate(std::move(text), rng, texts);
      listeners.deliveries.clear();
      NetManager::Instance().Internal_Receive(text);
      ASSERT_LE(listeners.deliveries.size(), 1u) << text;
      delivered += listeners.deliveries.size();
      ++tried;
    }
  }
  engine::Log::SetConsole(true);
  EXPECT_GT(delivered, 0u) << "some light damage still decodes";
  EXPECT_LT(delivered, tried) << "most damage is refused";
}
