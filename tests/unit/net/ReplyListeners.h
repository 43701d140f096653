#pragma once
// Subscribes one recording listener to every reply the game subscribes to, with the record
// type the game uses, so tests and the fuzz target see what each reply delivered.
#include <string>
#include <utility>
#include <vector>

#include "net/NetProtocol.h"

namespace net_test {

struct Delivery {
  int protocol;
  std::string summary;  // a few decoded members, enough to tell the record was read
  bool operator==(const Delivery&) const = default;
};

class ReplyListeners {
 public:
  // Registers once per process (subscriptions are never removed).
  ReplyListeners();
  std::vector<Delivery> deliveries;
};

}  // namespace net_test

namespace net_test {

// The replies captured from the reference backend (tests/unit/net/corpus), file name → text.
std::vector<std::pair<std::string, std::string>> LoadCorpus();
std::string CorpusFile(const std::string& name);

}  // namespace net_test
