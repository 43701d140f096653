#include "Economy.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "Digest.h"

namespace redslice::backend {

namespace {

constexpr int kReplayCode = 409;
constexpr int kCapCode = 429;
constexpr int kWithdrawRedPacket = 1;  // the other withdraw type, 2, is gold

Refusal UnknownUser() {
  return {404, "账号不存在，请重新登录"};
}

std::string CapMessage(LedgerKind kind) {
  switch (kind) {
    case LedgerKind::Bubble:
      return "今日气泡红包已领完，请明天再来吧！";
    case LedgerKind::NewcomerRed:
      return "新手红包已经领取过啦";
    case LedgerKind::NewcomerPackage:
      return "新手礼包已经领取过啦";
    default:
      return "今日红包已领完，请明天再来吧！";
  }
}

// The stand-in for the code-for-identity exchange: the same code always names the same
// account, and only its digest is kept.
std::string OpenidOf(std::string_view code) {
  return "o" + Sha256Hex(code).substr(0, 27);
}

std::string NickNameOf(std::string_view openid) {
  static constexpr std::array<std::string_view, 8> kMoods = {
      "快乐的", "勇敢的", "闪亮的", "机灵的", "甜甜的", "酷酷的", "幸运的", "飞快的"};
  static constexpr std::array<std::string_view, 10> kFruits = {
      "西瓜", "菠萝", "香蕉", "草莓", "芒果", "椰子", "柠檬", "葡萄", "蜜桃", "火龙果"};
  const auto hex = [&](std::size_t from, std::size_t count) {
    return std::stoul(std::string(openid.substr(from, count)), nullptr, 16);
  };
  return fmt::format("{}{}{:04}", kMoods[hex(1, 2) % kMoods.size()],
                     kFruits[hex(3, 2) % kFruits.size()], hex(5, 4) % 10000);
}

LedgerEntry EntryFor(std::int64_t uid, LedgerKind kind, std::int64_t day, std::int64_t now) {
  LedgerEntry entry;
  entry.uid = uid;
  entry.kind = kind;
  entry.day = day;
  entry.createdAt = now;
  return entry;
}

}  // namespace

Economy::Economy(Store& store, Rules rules, Clock clock, std::uint64_t seed)
    : m_Store(store), m_Rules(std::move(rules)), m_Clock(std::move(clock)), m_Random(seed) {}

std::int64_t Economy::Today(std::int64_t now) const {
  return DayNumber(now, m_Rules.utcOffsetMinutes);
}

std::int64_t Economy::Draw(AmountRange range) {
  std::lock_guard lock(m_RandomMutex);
  return std::uniform_int_distribution<std::int64_t>(range.min, range.max)(m_Random);
}

AccountState Economy::StateOf(const Account& account, std::int64_t now) {
  const std::int64_t day = Today(now);
  AccountState state;
  state.account = account;
  state.now = now;
  state.bubbleLeft = std::max(
      0, m_Rules.bubble.dailyCap - m_Store.CountKind(account.uid, LedgerKind::Bubble, day));
  state.newcomerTaken = m_Store.CountKind(account.uid, LedgerKind::NewcomerPackage, {}) > 0;
  state.potTakenToday = m_Store.CountKind(account.uid, LedgerKind::SavingPot, day) > 0;
  state.withdrawals = m_Store.CountKind(account.uid, LedgerKind::Withdraw, {});
  return state;
}

Outcome<AccountState> Economy::LoginByCode(std::string_view code, std::string_view channel) {
  const std::int64_t now = Now();
  const std::string openid = OpenidOf(code);
  Store::Transaction transaction(m_Store);
  auto account = m_Store.FindAccountByOpenid(openid);
  if (!account) {
    m_Store.CreateAccount(openid, NickNameOf(openid), channel, now);
    account = m_Store.FindAccountByOpenid(openid);
  } else if (!channel.empty()) {
    m_Store.SetChannel(account->uid, channel);
  }
  AccountState state = StateOf(*account, now);
  transaction.Commit();
  return state;
}

template <typename T, typename Body>
Outcome<T> Economy::InAccount(std::int64_t uid, Body&& body) {
  const std::int64_t now = Now();
  Store::Transaction transaction(m_Store);
  const auto account = m_Store.FindAccount(uid);
  if (!account) return UnknownUser();
  Outcome<T> outcome = body(*account, now);
  // A refusal leaves the store as it was.
  if (std::holds_alternative<T>(outcome)) transaction.Commit();
  return outcome;
}

Outcome<AccountState> Economy::LoginByUid(std::int64_t uid) {
  return InAccount<AccountState>(
      uid, [&](const Account& account, std::int64_t now) { return StateOf(account, now); });
}

bool Economy::AccountExists(std::int64_t uid) {
  Store::Transaction transaction(m_Store);
  return m_Store.FindAccount(uid).has_value();
}

std::optional<Refusal> Economy::CheckCap(const Account& account, LedgerKind kind,
                                         std::int64_t day) {
  const bool once = kind != LedgerKind::FruitSlice && m_Rules.Grant(kind).once;
  if (once) {
    if (m_Store.CountKind(account.uid, kind, {}) > 0) return Refusal{kReplayCode, CapMessage(kind)};
    return std::nullopt;
  }
  const int cap =
      kind == LedgerKind::FruitSlice ? m_Rules.fruitSlice.dailyCap : m_Rules.Grant(kind).dailyCap;
  if (m_Store.CountKind(account.uid, kind, day) >= cap) return Refusal{kCapCode, CapMessage(kind)};
  return std::nullopt;
}

Outcome<AccountState> Economy::Settle(const LedgerEntry& entry, std::int64_t now) {
  if (!m_Store.Record(entry)) return Refusal{kReplayCode, "奖励已领取，请勿重复提交"};
  return StateOf(*m_Store.FindAccount(entry.uid), now);
}

Outcome<AccountState> Economy::PayDrawn(const Account& account, LedgerKind kind,
                                        const GrantRequest& request, std::int64_t now) {
  const std::int64_t day = Today(now);
  if (auto refusal = CheckCap(account, kind, day)) return *refusal;
  const GrantRule& rule = m_Rules.Grant(kind);
  LedgerEntry entry = EntryFor(account.uid, kind, day, now);
  entry.key = request.key;
  entry.adId = request.adId;
  entry.red = Draw(rule.red);
  entry.gold = Draw(rule.gold);
  entry.potRed = entry.red * rule.potSharePercent / 100;
  entry.potGold = entry.gold * rule.potSharePercent / 100;
  entry.adVideo = rule.adVideo;
  return Settle(entry, now);
}

Outcome<AccountState> Economy::PayFruitSlice(const Account& account, const GrantRequest& request,
                                             std::int64_t now) {
  // The game reports every level end, also with nothing sliced: answered, not recorded.
  if (request.claim <= 0) {
    AccountState state = StateOf(account, now);
    state.paid = false;
    return state;
  }
  const std::int64_t day = Today(now);
  if (auto refusal = CheckCap(account, LedgerKind::FruitSlice, day)) return *refusal;
  LedgerEntry entry = EntryFor(account.uid, LedgerKind::FruitSlice, day, now);
  entry.adId = request.adId;
  entry.red = std::min(request.claim, m_Rules.fruitSlice.maxClaim);
  return Settle(entry, now);
}

Outcome<AccountState> Economy::Grant(const GrantRequest& request) {
  return InAccount<AccountState>(
      request.uid, [&](const Account& account, std::int64_t now) -> Outcome<AccountState> {
        // Checked before anything is drawn; the key's UNIQUE constraint in Record is the
        // backstop.
        if (request.key && m_Store.KeyUsed(*request.key)) {
          return Refusal{kReplayCode, "奖励已领取，请勿重复提交"};
        }
        return request.kind == LedgerKind::FruitSlice
                   ? PayFruitSlice(account, request, now)
                   : PayDrawn(account, request.kind, request, now);
      });
}

Outcome<AccountState> Economy::TakeNewcomerPackage(std::int64_t uid) {
  return InAccount<AccountState>(uid, [&](const Account& account, std::int64_t now) {
    GrantRequest request;
    request.uid = uid;
    request.kind = LedgerKind::NewcomerPackage;
    return PayDrawn(account, request.kind, request, now);
  });
}

Outcome<AccountState> Economy::TakeSavingPot(std::int64_t uid) {
  return InAccount<AccountState>(
      uid, [&](const Account& account, std::int64_t now) -> Outcome<AccountState> {
        const std::int64_t day = Today(now);
        if (m_Store.CountKind(uid, LedgerKind::SavingPot, day) > 0) {
          return Refusal{kCapCode, "今天已经提取过啦，请明天再来叭！"};
        }
        if (account.potRed == 0 && account.potGold == 0) {
          AccountState state = StateOf(account, now);
          state.paid = false;
          return state;
        }
        LedgerEntry entry = EntryFor(uid, LedgerKind::SavingPot, day, now);
        entry.red = account.potRed;
        entry.gold = account.potGold;
        entry.potRed = -account.potRed;
        entry.potGold = -account.potGold;
        return Settle(entry, now);
      });
}

Outcome<AccountState> Economy::Withdraw(std::int64_t uid, int optionId, int type) {
  return InAccount<AccountState>(
      uid, [&](const Account& account, std::int64_t now) -> Outcome<AccountState> {
        const WithdrawOption* option = m_Rules.FindWithdraw(optionId);
        if (!option || option->type != type) return Refusal{400, "提现选项不存在"};
        const bool red = option->type == kWithdrawRedPacket;
        if ((red ? account.red : account.gold) < option->amount) {
          return Refusal{402, "余额不足，无法提现"};
        }
        const std::int64_t day = Today(now);
        if (m_Store.CountWithdrawals(uid, option->id, day) >= option->dailyCount) {
          return Refusal{kCapCode, "提现次数不足，明日可再提现"};
        }
        if (m_Store.CountAdVideoGrants(uid) < option->minAdGrants) {
          return Refusal{403, fmt::format("累计观看{}次广告，即可提现", option->minAdGrants)};
        }
        LedgerEntry entry = EntryFor(uid, LedgerKind::Withdraw, day, now);
        (red ? entry.red : entry.gold) = -option->amount;
        const auto ledgerId = m_Store.Record(entry);
        m_Store.AddWithdrawal(uid, *option, ledgerId.value(), day, now);
        return StateOf(*m_Store.FindAccount(uid), now);
      });
}

Outcome<std::vector<WithdrawCount>> Economy::RemainingWithdrawCounts(std::int64_t uid) {
  return InAccount<std::vector<WithdrawCount>>(uid, [&](const Account&, std::int64_t now) {
    const std::int64_t day = Today(now);
    std::vector<WithdrawCount> counts;
    for (const auto& option : m_Rules.withdraw) {
      const int used = m_Store.CountWithdrawals(uid, option.id, day);
      counts.push_back({option.countName, std::max(0, option.dailyCount - used)});
    }
    return counts;
  });
}

Outcome<std::vector<WithdrawalRecord>> Economy::WithdrawRecords(std::int64_t uid) {
  return InAccount<std::vector<WithdrawalRecord>>(uid, [&](const Account&, std::int64_t) {
    return m_Store.ListWithdrawals(uid, m_Rules.recordLimit);
  });
}

}  // namespace redslice::backend
