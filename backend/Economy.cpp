/*
 * Decides what a player's request may earn or take out, and writes the result as ledger entries.
 * Player methods other than LoginByCode go through InBoundAccount, which verifies the signed
 * token, opens a store job, locks the account and spends the token's nonce before the method's own
 * body runs. A body tests its limits, hands a LedgerEntry to Record, and answers with StateOf. A
 * Refusal makes the job return false, so its writes are undone. The operator methods at the end
 * run plain jobs without tokens. Request threads share the random generator and the time of the
 * next cleanup.
 */
#include "Economy.h"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

#include "Digest.h"

namespace redslice::backend {

namespace {

using tokens::SignedToken;
using tokens::TokenKind;

constexpr int kForgedCode = 401;
constexpr int kForbiddenCode = 403;
constexpr int kReplayCode = 409;
constexpr int kCapCode = 429;
constexpr int kWithdrawRedPacket = 1;  // the other withdraw type, 2, is gold
constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kHourMs = 3'600'000;
// A token issued a little ahead of this machine's clock is still taken.
constexpr std::int64_t kClockSkewMs = 60'000;
// Uids are drawn below 2^53 so that they stay exact in every JSON reader.
constexpr std::uint64_t kUidLimit = std::uint64_t{1} << 53;

Refusal UnknownUser() {
  return {404, "账号不存在，请重新登录"};
}

// An operator stopped this account's money: it still logs in and reads its records.
Refusal Suspended() {
  return {kForbiddenCode, "账号已被冻结，如有疑问请联系客服", "suspended"};
}

Refusal TooFrequent(std::string_view reason = "rate") {
  return {kCapCode, "操作过于频繁，请稍后再试", reason};
}

// Accounts made before devices were recorded: closed until a WeChat login makes the device's
// own account.
Refusal Unbound() {
  return {kForbiddenCode, "请重新微信登录", "unbound"};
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

// The stand-in for the WeChat identity: one per device, and only its digest is kept.
std::string OpenidOf(std::string_view device) {
  return "o" + Sha256Hex(device).substr(0, 27);
}

// The name is worked out from the openid's digits, so the same openid gives the same name.
// Position 0 is the letter "o" and is skipped. For "o1a2b3c4d...", 0x1a = 26 picks mood 26 % 8 =
// 2, 0x2b = 43 picks fruit 43 % 10 = 3, and 0x3c4d = 15437 gives the number 5437.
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

// A uid nobody can guess from another: uniform in [1, 2^53) from the system's generator.
std::int64_t RandomUid() {
  std::uint64_t value = 0;
  do {
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) {
      throw std::runtime_error("the system random generator failed");
    }
    // 2^53 divides 2^64 evenly, so the remainder stays uniform. Zero is drawn again.
    value %= kUidLimit;
  } while (value == 0);
  return static_cast<std::int64_t>(value);
}

// Callers fill in the amounts and, where there is one, the key; what they leave alone keeps
// LedgerEntry's defaults.
LedgerEntry EntryFor(std::int64_t uid, LedgerKind kind, std::int64_t day, std::int64_t now) {
  LedgerEntry entry;
  entry.uid = uid;
  entry.kind = kind;
  entry.day = day;
  entry.createdAt = now;
  return entry;
}

}  // namespace

Economy::Economy(Store& store, EconomySetup setup)
    : m_Store(store),
      m_Rules(std::move(setup.rules)),
      m_Clock(std::move(setup.clock)),
      m_Key(setup.key),
      m_LevelSlices(std::move(setup.levelSlices)),
      m_Pace(std::move(setup.pace)),
      m_Random(setup.seed) {}

std::int64_t Economy::Today(std::int64_t now) const {
  return DayNumber(now, m_Rules.utcOffsetMinutes);
}

std::int64_t Economy::Draw(AmountRange range) {
  // The generator changes with each draw and is shared by the request threads, hence the lock.
  // Both ends of the range can be drawn, and min must not exceed max.
  std::lock_guard lock(m_RandomMutex);
  return std::uniform_int_distribution<std::int64_t>(range.min, range.max)(m_Random);
}

// Call this inside the job, and after a ledger entry pass the account that Record returned: the
// balances come from `account` as given, while the counts are read from the store here.
AccountState Economy::StateOf(const Account& account, std::int64_t now) {
  const std::int64_t day = Today(now);
  AccountState state;
  state.account = account;
  state.now = now;
  const StateCounts counts = m_Store.CountsForState(account.uid, day);
  // Held at zero when more bubbles are counted today than the cap allows: cap 10 with 12 counted
  // gives 0, not -2.
  state.bubbleLeft = std::max(0, m_Rules.bubble.dailyCap - counts.bubbleToday);
  state.newcomerTaken = counts.newcomerPackages > 0;
  state.potTakenToday = counts.potTakesToday > 0;
  state.withdrawals = counts.withdrawals;
  return state;
}

// Runs inside a job, because it spends the nonce there. The nonce comes last, after kind, age and
// device have passed. Without a `device` the token's own device is taken as it is, which
// LoginByCode needs to find out whose account is meant.
Outcome<SignedToken> Economy::Accept(const std::optional<SignedToken>& token, TokenKind kind,
                                     std::optional<std::string_view> device, std::int64_t now) {
  if (!token || token->kind != kind) {
    return Refusal{kForgedCode, "风控校验失败，请稍后再试", "token"};
  }
  const std::int64_t maxAge = std::int64_t{m_Rules.limits.tokenMaxAgeSeconds} * 1000;
  if (token->issuedAt < now - maxAge || token->issuedAt > now + kClockSkewMs) {
    return Refusal{kForgedCode, "校验已过期，请重试", "stale"};
  }
  if (device && token->device != *device) {
    return Refusal{kForbiddenCode, "设备与账号不符，请重新登录", "device"};
  }
  // Expired nonces are forgotten now and then: their tokens are refused by age anyway.
  std::int64_t forgetAt = m_NextForget.load();
  // The exchange lets one of several racing threads do the cleanup and moves the next one a minute
  // on. The time lives in memory and does not roll back with the job, so a cleanup undone by a
  // refusal waits for a later turn.
  if (now >= forgetAt && m_NextForget.compare_exchange_strong(forgetAt, now + kMinuteMs)) {
    m_Store.ForgetNonces(now - maxAge - kClockSkewMs);
    m_Store.ForgetBuckets(now - kHourMs);
  }
  // The prefix keeps the two kinds apart: a risk token and a login code with the same nonce do not
  // block each other.
  const std::string nonce = (kind == TokenKind::Risk ? "r:" : "w:") + token->nonce;
  // The time given with the nonce lies past the last moment the age check takes the token. With a
  // maximum age of 600 s, a token issued at T is accepted until T + 600 s, and its nonce is stored
  // with T + 660 s.
  if (!m_Store.UseNonce(nonce, token->issuedAt + maxAge + kClockSkewMs)) {
    return Refusal{kReplayCode,
                   kind == TokenKind::Risk ? "请勿重复提交" : "登录码已使用，请重新登录", "replay"};
  }
  return *token;
}

// Finds the device's account or makes it. The sign-up bucket is counted per address and touched
// only when the device has no account yet, so returning players do not use up their address's
// allowance.
Outcome<Account> Economy::AccountForDevice(std::string_view device, std::string_view channel,
                                           std::string_view address, std::int64_t now) {
  if (auto account = m_Store.FindAccountByDevice(device)) {
    if (!channel.empty()) m_Store.SetChannel(account->uid, channel);
    return *account;
  }
  if (!TakeFromBucket(fmt::format("signup:{}", address), m_Rules.limits.signupsPerAddressPerHour,
                      kHourMs, now)) {
    return Refusal{kCapCode, "注册过于频繁，请稍后再试"};
  }
  const std::string openid = OpenidOf(device);
  // If the insert fails and the device still has no account, the clash was over the uid, and the
  // next round draws another.
  for (;;) {
    const std::int64_t uid = RandomUid();
    if (m_Store.CreateAccount(uid, openid, NickNameOf(openid), channel, device, now)) {
      return *m_Store.FindAccount(uid);
    }
    // Another process made the device's account first (its insert waited for that one's
    // commit), or the uid was taken: the device's account is then the one to log in to.
    if (auto account = m_Store.FindAccountByDevice(device)) return *account;
  }
}

Outcome<AccountState> Economy::LoginByCode(std::string_view code, std::string_view riskToken,
                                           std::string_view channel, const Caller& caller) {
  const std::int64_t now = Now();
  // The macs are checked before the store's turn: they need no store.
  const auto signedCode = tokens::Verify(code, m_Key);
  const auto signedToken = tokens::Verify(riskToken, m_Key);
  Outcome<AccountState> outcome = Refusal{};
  m_Store.Run([&] {
    outcome = [&]() -> Outcome<AccountState> {
      // The login code goes first because its device selects the account; the risk token must then
      // name that same device.
      const auto wechat = Accept(signedCode, TokenKind::WeChatCode, std::nullopt, now);
      if (const auto* refusal = std::get_if<Refusal>(&wechat)) return *refusal;
      const std::string& device = std::get<SignedToken>(wechat).device;
      const auto risk = Accept(signedToken, TokenKind::Risk, device, now);
      if (const auto* refusal = std::get_if<Refusal>(&risk)) return *refusal;
      const auto account = AccountForDevice(device, channel, caller.address, now);
      if (const auto* refusal = std::get_if<Refusal>(&account)) return *refusal;
      // Play time is measured from this mark, so the first level end after a login has to allow
      // for the time played since the login.
      m_Store.SetPlayMark(std::get<Account>(account).uid, now);
      return StateOf(std::get<Account>(account), now);
    }();
    // False also undoes the spent nonces: after a refusal at the sign-up limit, the code and the
    // token are still unused.
    return std::holds_alternative<AccountState>(outcome);
  });
  return outcome;
}

// The common frame of the player methods. `body` runs inside the job with the locked account, the
// accepted token and one `now`, and returns a T to commit or a Refusal to roll back. The job may
// be run again after a deadlock, so a body must not build on what an earlier try left in its
// captures; `outcome` is assigned afresh each time.
template <typename T, typename Body>
Outcome<T> Economy::InBoundAccount(std::int64_t uid, std::string_view riskToken,
                                   const Caller& caller, Body&& body) {
  // The mac needs no store: checked before the writer's turn, on the caller's thread.
  const auto signedToken = tokens::Verify(riskToken, m_Key);
  // A token that does not verify is refused before the account is looked up, so it tells
  // nothing of whether the account exists (nor flags one that does); past the probe limit it
  // is not even told why.
  if (!signedToken) {
    return caller.probing ? TooFrequent("probe")
                          : Refusal{kForgedCode, "风控校验失败，请稍后再试", "token"};
  }
  const std::int64_t now = Now();
  Outcome<T> outcome = Refusal{};
  m_Store.Run([&] {
    // The account is locked before the caps and balances are read, so that what a body checked
    // still holds when it writes.
    const auto account = m_Store.LockAccount(uid);
    outcome = [&]() -> Outcome<T> {
      if (!account) return caller.probing ? TooFrequent("probe") : UnknownUser();
      // An account without a device is refused before Accept, so the token's nonce is not spent on
      // it.
      const auto token = account->device.empty()
                             ? Outcome<SignedToken>(Unbound())
                             : Accept(signedToken, TokenKind::Risk, account->device, now);
      if (const auto* refusal = std::get_if<Refusal>(&token)) {
        // A probing address learns nothing of the account either.
        return caller.probing ? TooFrequent("probe") : *refusal;
      }
      return body(*account, std::get<SignedToken>(token), now);
    }();
    // The flag is made from the refusal as answered, so a masked one is recorded with the reason
    // "probe". With no account there is nothing to flag.
    if (const auto* refusal = std::get_if<Refusal>(&outcome); refusal && account) {
      FlagRefusal(*account, *refusal, signedToken, caller, now);
    }
    // A refusal leaves the store as it was (but for its flag).
    return std::holds_alternative<T>(outcome);
  });
  return outcome;
}

void Economy::FlagRefusal(const Account& account, const Refusal& refusal,
                          const std::optional<SignedToken>& token, const Caller& caller,
                          std::int64_t now) {
  // Refusals built without a reason, such as a reached daily cap or a short balance, leave no
  // flag.
  if (refusal.reason.empty()) return;
  // The device stored is the token's, not the account's; after a "device" refusal the two differ,
  // which shows where the token came from.
  m_Store.Flag({account.uid, std::string(refusal.reason), token ? token->device : std::string(),
                std::string(caller.address), Today(now), now});
}

Outcome<AccountState> Economy::LoginByUid(std::int64_t uid, std::string_view riskToken,
                                          const Caller& caller) {
  return InBoundAccount<AccountState>(
      uid, riskToken, caller, [&](const Account& account, const SignedToken&, std::int64_t now) {
        // Logging in restarts the play-time measure; StateOfAccount reads the same state without
        // moving the mark.
        m_Store.SetPlayMark(account.uid, now);
        return StateOf(account, now);
      });
}

Outcome<AccountState> Economy::StateOfAccount(std::int64_t uid, const Caller& caller) {
  return InBoundAccount<AccountState>(uid, caller.riskToken, caller,
                                      [&](const Account& account, const SignedToken&,
                                          std::int64_t now) { return StateOf(account, now); });
}

// Only reads; the entry that uses up the cap is written later in the same job. Once-only kinds are
// counted over all days and refused as a replay, the others over `day` alone. FruitSlice is tested
// first because its cap sits in its own rule, not among the grants. With a cap of 10, the tenth
// claim sees 9 and passes, the eleventh sees 10 and is refused.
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

std::optional<Refusal> Economy::CheckRates(const Account& account, std::int64_t now) {
  // A device has one account and an account one device (both UNIQUE), so the two limits
  // guard the same requests: one bucket, the tighter of them, costs one row instead of two.
  const int perMinute =
      std::min(m_Rules.limits.grantsPerAccountPerMinute, m_Rules.limits.grantsPerDevicePerMinute);
  if (!TakeFromBucket(fmt::format("grant:{}", account.uid), perMinute, kMinuteMs, now)) {
    return TooFrequent();
  }
  return std::nullopt;
}

// A bucket that refills evenly over `periodMs` and holds at most `capacity` requests. Capacity 6
// per 60,000 ms gives full = 6000; a level of 400 after 5 s becomes 400 + 6000 * 5000 / 60000 =
// 900, below one request, and is refused. After 6 s it is 1000 and passes, leaving 0. A capacity
// of 0 refuses every request.
bool Economy::TakeFromBucket(const std::string& name, int capacity, std::int64_t periodMs,
                             std::int64_t now) {
  constexpr std::int64_t kOne = 1000;  // a request, in the bucket's thousandths
  const std::int64_t full = std::int64_t{capacity} * kOne;
  RateBucket bucket = m_Store.LockBucket(name, RateBucket{full, now});
  // `now` can be earlier than the stored time, when the clock was set back; that counts as no time
  // passed, so the level does not shrink.
  const std::int64_t elapsed = std::max<std::int64_t>(0, now - bucket.at);
  // A bucket idle for a whole period is simply full. Taking that branch first also keeps full *
  // elapsed small, however long the bucket lay unused.
  bucket.level =
      elapsed >= periodMs ? full : std::min(full, bucket.level + full * elapsed / periodMs);
  // Nothing is saved on a refusal: the old time stays, so waiting goes on counting from there.
  if (bucket.level < kOne) return false;
  bucket.level -= kOne;
  bucket.at = now;
  m_Store.SaveBucket(name, bucket);
  return true;
}

// Grants whose rule asks for no video pass at once. For the rest the token must carry a view, the
// view must match the ad named in the request, if one is named, and it must not have been used
// before.
std::optional<Refusal> Economy::CheckVideo(const Account& account, const GrantRequest& request,
                                           const SignedToken& token, std::int64_t now) {
  if (!m_Rules.Grant(request.kind).adVideo) return std::nullopt;
  if (!token.view) return Refusal{kForbiddenCode, "请先完整观看视频", "video"};
  if (request.adId) {
    std::int64_t unit = 0;
    const std::string& text = token.view->unit;
    const auto [end, rc] = std::from_chars(text.data(), text.data() + text.size(), unit);
    // The unit has to be a number from first to last character: "12x" stops before the end and is
    // refused, even for ad 12.
    if (rc != std::errc() || end != text.data() + text.size() || unit != *request.adId) {
      return Refusal{kForbiddenCode, "视频与奖励不符", "video"};
    }
  }
  if (!m_Store.UseAdView(token.device + ":" + token.view->view, account.uid, now)) {
    return Refusal{kReplayCode, "该视频的奖励已领取", "replay"};
  }
  return std::nullopt;
}

// Record returns nothing when the entry's key is already in the ledger, and that becomes a replay
// refusal. Otherwise the state is built from the account as Record returns it.
Outcome<AccountState> Economy::Settle(const LedgerEntry& entry, std::int64_t now) {
  const auto recorded = m_Store.Record(entry);
  if (!recorded) return Refusal{kReplayCode, "奖励已领取，请勿重复提交", "replay"};
  return StateOf(recorded->account, now);
}

Outcome<AccountState> Economy::PayDrawn(const Account& account, LedgerKind kind,
                                        const GrantRequest& request, const std::string& key,
                                        std::int64_t now) {
  const std::int64_t day = Today(now);
  if (auto refusal = CheckCap(account, kind, day)) return *refusal;
  const GrantRule& rule = m_Rules.Grant(kind);
  LedgerEntry entry = EntryFor(account.uid, kind, day, now);
  // An empty key is left unset, so that grants without a token of their own do not clash with each
  // other on the UNIQUE key.
  if (!key.empty()) entry.key = key;
  entry.adId = request.adId;
  entry.red = Draw(rule.red);
  entry.gold = Draw(rule.gold);
  // The pot's share is worked out from the draw but not taken off it, and fractions are dropped: a
  // draw of 250 at 15 percent puts 37 in the pot and leaves entry.red at 250.
  entry.potRed = entry.red * rule.potSharePercent / 100;
  entry.potGold = entry.gold * rule.potSharePercent / 100;
  entry.adVideo = rule.adVideo;
  return Settle(entry, now);
}

// The most the next level end can claim. A level is reached only by passing the one before,
// and every pass ends in a counted claim, so the account cannot be past level `claims + 1`.
std::int64_t Economy::FruitSliceBound(const Account& account) {
  if (m_LevelSlices.empty()) return m_Rules.fruitSlice.maxClaim;
  const auto claims =
      static_cast<std::size_t>(m_Store.CountKind(account.uid, LedgerKind::FruitSlice, {}));
  const std::size_t reachable = std::min(claims + 1, m_LevelSlices.size());
  // The largest count among the reachable levels is used, since the check does not ask which one
  // was played. With slices {10, 14, 12} and one earlier claim, two levels are reachable and the
  // largest is 14; at 5 per red packet and 2 extra, the bound is 5 * (14 + 2) = 80.
  const int slices = *std::max_element(m_LevelSlices.begin(), m_LevelSlices.begin() + reachable);
  return std::int64_t{m_Rules.fruitSlice.perRedPacket} *
         (slices + m_Rules.fruitSlice.extraRedPackets);
}

Outcome<AccountState> Economy::PayFruitSlice(const Account& account, const GrantRequest& request,
                                             std::int64_t now) {
  // The game reports every level end, also with nothing sliced: answered, not recorded.
  if (request.claim <= 0) {
    AccountState state = StateOf(account, now);
    state.paid = false;
    return state;
  }
  const int per = m_Rules.fruitSlice.perRedPacket;
  // A claim is a whole number of red packets, so at 5 each, 80 can pass and 82 cannot.
  if (request.claim > FruitSliceBound(account) || (per > 0 && request.claim % per != 0)) {
    return Refusal{kForbiddenCode, "关卡奖励超出本关上限", "bound"};
  }
  if (m_Rules.fruitSlice.pacedToPlay && now - account.playMark < PlayTimeFor(request.claim)) {
    return TooFrequent("pace");
  }
  const std::int64_t day = Today(now);
  if (auto refusal = CheckCap(account, LedgerKind::FruitSlice, day)) return *refusal;
  if (!TakeFromBucket(fmt::format("level-end:{}", account.uid), m_Rules.fruitSlice.perMinute,
                      kMinuteMs, now)) {
    return TooFrequent();
  }
  // The entry has no key; a repeated level end is caught by the nonce of the header's token
  // instead.
  LedgerEntry entry = EntryFor(account.uid, LedgerKind::FruitSlice, day, now);
  entry.adId = request.adId;
  entry.red = request.claim;
  // The mark moves only with a claim that is paid. A claim refused as too early keeps the old mark
  // and can pass later.
  m_Store.SetPlayMark(account.uid, now);
  return Settle(entry, now);
}

// Every level has its start countdown and the wait before its report, and no one slices a
// fruit before it is thrown; only what was still in the air from the level before may be
// sliced early.
std::int64_t Economy::PlayTimeFor(std::int64_t claim) const {
  // Turns the claim back into slices: 80 at 5 each is 16, and with 3 carried over, 13 throws must
  // have had time to happen after the lead-in. With perRedPacket at 0 the claim itself is the
  // slice count.
  const FruitSliceRule& rule = m_Rules.fruitSlice;
  const std::int64_t slices = rule.perRedPacket > 0 ? claim / rule.perRedPacket : claim;
  return rule.leadInMs + m_Pace.ThrowTimeMs(slices - rule.carrySlices);
}

Outcome<AccountState> Economy::Grant(const GrantRequest& request, const Caller& caller) {
  // The level end carries no token of its own: the header's vouches for the device.
  if (request.kind == LedgerKind::FruitSlice) {
    return InBoundAccount<AccountState>(
        request.uid, caller.riskToken, caller,
        [&](const Account& account, const SignedToken&, std::int64_t now) -> Outcome<AccountState> {
          if (account.suspended) return Suspended();
          return PayFruitSlice(account, request, now);
        });
  }
  // Work that needs no store runs before the writer's turn, on the caller's thread.
  const std::string key = Sha256Hex(request.token);
  return InBoundAccount<AccountState>(
      request.uid, request.token, caller,
      [&](const Account& account, const SignedToken& token,
          std::int64_t now) -> Outcome<AccountState> {
        if (account.suspended) return Suspended();
        // Checked before anything is drawn; the key's UNIQUE constraint in Record is the
        // backstop.
        if (m_Store.KeyUsed(key)) {
          return Refusal{kReplayCode, "奖励已领取，请勿重复提交", "replay"};
        }
        // The bucket and the ad view are written before the cap is tested in PayDrawn. If that
        // refuses, the rollback gives both back, and the view can still be used for a later grant.
        if (auto refusal = CheckRates(account, now)) return *refusal;
        if (auto refusal = CheckVideo(account, request, token, now)) return *refusal;
        return PayDrawn(account, request.kind, request, key, now);
      });
}

Outcome<AccountState> Economy::TakeNewcomerPackage(std::int64_t uid, const Caller& caller) {
  return InBoundAccount<AccountState>(
      uid, caller.riskToken, caller,
      [&](const Account& account, const SignedToken&, std::int64_t now) -> Outcome<AccountState> {
        if (account.suspended) return Suspended();
        GrantRequest request;
        request.uid = uid;
        request.kind = LedgerKind::NewcomerPackage;
        // With no key, it is the cap check in PayDrawn that stops a second package, through the
        // rule's `once`.
        return PayDrawn(account, request.kind, request, {}, now);
      });
}

Outcome<AccountState> Economy::TakeSavingPot(std::int64_t uid, const Caller& caller) {
  return InBoundAccount<AccountState>(
      uid, caller.riskToken, caller,
      [&](const Account& account, const SignedToken&, std::int64_t now) -> Outcome<AccountState> {
        if (account.suspended) return Suspended();
        const std::int64_t day = Today(now);
        if (m_Store.CountKind(uid, LedgerKind::SavingPot, day) > 0) {
          return Refusal{kCapCode, "今天已经提取过啦，请明天再来叭！"};
        }
        // An empty pot is answered as unpaid and not recorded, so it does not use up the day's one
        // take.
        if (account.potRed == 0 && account.potGold == 0) {
          AccountState state = StateOf(account, now);
          state.paid = false;
          return state;
        }
        LedgerEntry entry = EntryFor(uid, LedgerKind::SavingPot, day, now);
        entry.red = account.potRed;
        entry.gold = account.potGold;
        // One entry moves the whole pot: with 120 red in it, red is +120 and potRed -120, which
        // leaves the pot at zero.
        entry.potRed = -account.potRed;
        entry.potGold = -account.potGold;
        return Settle(entry, now);
      });
}

Outcome<AccountState> Economy::Withdraw(std::int64_t uid, int optionId, int type,
                                        const Caller& caller) {
  return InBoundAccount<AccountState>(
      uid, caller.riskToken, caller,
      [&](const Account& account, const SignedToken&, std::int64_t now) -> Outcome<AccountState> {
        if (account.suspended) return Suspended();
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
        // Held withdrawals are debited now, so the money is reserved while an operator looks.
        const bool instant =
            option->amount < m_Rules.instantWithdrawBelow && !m_Store.HasRejectedWithdrawal(uid);
        LedgerEntry entry = EntryFor(uid, LedgerKind::Withdraw, day, now);
        (red ? entry.red : entry.gold) = -option->amount;
        const auto recorded = m_Store.Record(entry);
        // The withdrawal is tied to its debit by the entry's id. Should Record return nothing,
        // value() throws and the whole job is undone.
        m_Store.AddWithdrawal(uid, *option, recorded.value().id,
                              instant ? WithdrawalState::Paid : WithdrawalState::Pending, day, now);
        AccountState state = StateOf(recorded->account, now);
        state.paid = instant;
        return state;
      });
}

Outcome<std::vector<WithdrawCount>> Economy::RemainingWithdrawCounts(std::int64_t uid,
                                                                     const Caller& caller) {
  using Counts = std::vector<WithdrawCount>;
  // Reading also commits the job, because the token's nonce is spent: each call needs a fresh
  // token.
  return InBoundAccount<Counts>(
      uid, caller.riskToken, caller, [&](const Account&, const SignedToken&, std::int64_t now) {
        const std::int64_t day = Today(now);
        std::vector<WithdrawCount> counts;
        for (const auto& option : m_Rules.withdraw) {
          const int used = m_Store.CountWithdrawals(uid, option.id, day);
          counts.push_back({option.countName, std::max(0, option.dailyCount - used)});
        }
        return counts;
      });
}

Outcome<std::vector<WithdrawalRecord>> Economy::WithdrawRecords(std::int64_t uid,
                                                                const Caller& caller) {
  using Records = std::vector<WithdrawalRecord>;
  return InBoundAccount<Records>(uid, caller.riskToken, caller,
                                 [&](const Account&, const SignedToken&, std::int64_t) {
                                   return m_Store.ListWithdrawals(uid, m_Rules.recordLimit);
                                 });
}

std::vector<Withdrawal> Economy::Withdrawals(std::optional<WithdrawalState> state) {
  std::vector<Withdrawal> rows;
  m_Store.Run([&] {
    rows = m_Store.ListWithdrawalsIn(state);
    // Nothing was written, so there is nothing to keep.
    return false;
  });
  return rows;
}

// Approval and rejection share one job, so the ledger entry and the new state are kept or undone
// together. Withdraw has already debited the amount: an approval only records who decided, while a
// rejection credits it back, -500 then +500.
Outcome<Withdrawal> Economy::Decide(std::int64_t id, bool approve,
                                    const std::string& operatorName) {
  const std::int64_t now = Now();
  Outcome<Withdrawal> outcome = Refusal{};
  m_Store.Run([&] {
    outcome = [&]() -> Outcome<Withdrawal> {
      auto withdrawal = m_Store.FindWithdrawal(id);
      if (!withdrawal) return Refusal{404, fmt::format("no withdrawal {}", id)};
      // A withdrawal is decided once. Without this test, a second rejection would refund the same
      // amount again.
      if (withdrawal->state != WithdrawalState::Pending) {
        return Refusal{409, fmt::format("withdrawal {} is {}, not pending", id,
                                        WithdrawalStateName(withdrawal->state))};
      }
      LedgerEntry entry = EntryFor(
          withdrawal->uid, approve ? LedgerKind::WithdrawApproved : LedgerKind::WithdrawRefund,
          Today(now), now);
      entry.operatorName = operatorName;
      if (!approve) {
        (withdrawal->type == kWithdrawRedPacket ? entry.red : entry.gold) = withdrawal->amount;
      }
      m_Store.Record(entry);
      withdrawal->state = approve ? WithdrawalState::Paid : WithdrawalState::Rejected;
      m_Store.SetWithdrawalState(id, withdrawal->state);
      return *withdrawal;
    }();
    return std::holds_alternative<Withdrawal>(outcome);
  });
  return outcome;
}

Outcome<Withdrawal> Economy::ApproveWithdrawal(std::int64_t id, const std::string& operatorName) {
  return Decide(id, true, operatorName);
}

Outcome<Withdrawal> Economy::RejectWithdrawal(std::int64_t id, const std::string& operatorName) {
  return Decide(id, false, operatorName);
}

// Returns false, with nothing kept, when the store reports no such account. A suspension takes
// effect at the next request for money, since each of those tests the account it has just locked.
bool Economy::SetSuspended(std::int64_t uid, bool suspended) {
  bool found = false;
  m_Store.Run([&] {
    found = m_Store.SetSuspended(uid, suspended);
    return found;
  });
  return found;
}

}  // namespace redslice::backend
