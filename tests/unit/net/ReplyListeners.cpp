/*
 * Records what NetManager delivers as short comparable strings and reads the captured replies from
 * disk. The constructor subscribes one listener per protocol through Record, and when a reply
 * arrives the Summary overload for its record type builds the text stored in deliveries. The
 * corpus functions are independent of this and only supply input texts.
 */
#include "tests/unit/net/ReplyListeners.h"

#include <fmt/format.h>

#include "net/MessageManager.h"
#include "net/NetManager.h"

namespace net_test {

using NP = NetProtocol;
using P = NP::Protocol;

namespace {

// qiPaoCount is optional in this record; -1 stands for a reply that left it out, which keeps it
// apart from a count of 0.
std::string Summary(const NP::S2C_RedPacket& d) {
  return fmt::format("{} {} {}", d.addRedPacket, d.addGoldIngot, d.qiPaoCount.value_or(-1));
}
std::string Summary(const NP::S2C_SAVING_POT& d) {
  return fmt::format("{} {} {}", d.uid, d.returnMoneyStatus, d.redPacket);
}
std::string Summary(const NP::S2C_NEWCOMER_PACKAGE& d) {
  return fmt::format("{} {} {}", d.uid, d.returnMoneyStatus, d.goldIngot);
}
std::string Summary(const NP::S2C_USER_MESSAGE& d) {
  return fmt::format("{} {} {}", d.uid, d.nickName, d.qiPaoCount);
}
std::string Summary(const NP::S2C_RETURN_MONEY& d) {
  return fmt::format("{} {} {}", d.redPacket, d.goldIngot, d.returnMoneyStatus);
}
std::string Summary(const NP::S2C_Login& d) {
  return fmt::format("{} {} {}", d.uid, d.nickName, d.wxOpenid);
}
std::string Summary(const NP::S2C_RETURN_MONEY_DATA& d) {
  return fmt::format("{} {} {} {}", d.goldTwo, d.redOne, d.goldFour, d.goldThree);
}
// Starts with the row count, so an empty list gives "0" and not an empty string.
std::string Summary(const std::vector<NP::S2C_WITHDRAW_DEPOSIT_MESSAGE>& rows) {
  std::string out = std::to_string(rows.size());
  for (const auto& r : rows) out += fmt::format(" {}/{}", r.money, r.status);
  return out;
}

// D picks both the type the reply is decoded into and the Summary overload, so a new record type
// needs an overload above. The lambda keeps a reference to self, which must outlive any reply that
// is still to be received.
template <class D>
void Record(ReplyListeners& self, P protocol) {
  NetManager::Instance().AddListener<NP::S2CMessage<D>>(
      protocol, [&self](P p, NP::S2CMessage<D> m) {
        self.deliveries.push_back({static_cast<int>(p), Summary(m.data)});
      });
}

}  // namespace

ReplyListeners::ReplyListeners() {
  MessageManager::Instance();  // the error reply's own subscriber
  for (P p : {P::BUBBLE_RED, P::BOTTOM_RED, P::FRUIT_SLICE, P::OTHER_RED})
    Record<NP::S2C_RedPacket>(*this, p);
  Record<NP::S2C_SAVING_POT>(*this, P::SAVING_POT);
  Record<NP::S2C_NEWCOMER_PACKAGE>(*this, P::NEWCOMER_PACKAGE);
  Record<NP::S2C_USER_MESSAGE>(*this, P::USER_MESSAGE);
  Record<std::vector<NP::S2C_WITHDRAW_DEPOSIT_MESSAGE>>(*this, P::WITHDRAW_DEPOSIT_MESSAGE);
  Record<NP::S2C_RETURN_MONEY>(*this, P::RETURN_MONEY);
  Record<NP::S2C_Login>(*this, P::LOGIN);
  Record<NP::S2C_RETURN_MONEY_DATA>(*this, P::RETURN_MONEY_DATA);
  // Error replies carry code and msg without a data member to unwrap, so they are subscribed as
  // S2C_Error directly and cannot go through Record.
  NetManager::Instance().AddListener<NP::S2C_Error>(
      P::THROW_EXCEPTION, [this](P p, NP::S2C_Error e) {
        deliveries.push_back({static_cast<int>(p), fmt::format("{} {}", e.code, e.msg)});
      });
}

}  // namespace net_test

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace net_test {

namespace {
// Without the environment variable the path is relative to the working directory, so the tests
// then have to be started from the source root.
std::filesystem::path CorpusDir() {
  const char* source = std::getenv("REDSLICE_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "tests/unit/net/corpus";
}
}  // namespace

// Binary mode keeps the bytes as captured, line ends included. A file that cannot be opened gives
// an empty string and no error, which a decode test then sees as a reply that is not JSON.
std::string CorpusFile(const std::string& name) {
  std::ifstream in(CorpusDir() / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::pair<std::string, std::string>> LoadCorpus() {
  std::vector<std::pair<std::string, std::string>> out;
  // Throws filesystem_error when the directory does not exist, unlike CorpusFile, which returns
  // empty text for a missing file.
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir())) {
    std::string name = entry.path().filename().string();
    out.emplace_back(name, CorpusFile(name));
  }
  // Directory order is unspecified. Sorting by file name gives callers the same sequence on each
  // run, which a test with a seeded random generator needs to repeat its results.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace net_test
