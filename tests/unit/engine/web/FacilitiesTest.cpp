/*
 * Checks picture decoding, the URL rule, host lookup, ping and interface listing with bytes made
 * in memory and with loopback networking, so no outside server takes part. Lookups and pings run
 * in the background: a test creates the object, steps the headless app until IsDone, and only then
 * reads the outcome. The last ping test needs its own network settings, so it runs in a forked
 * child whose exit code is the only result the parent sees.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include <string>
#include <vector>

#include "engine/web/Address.h"
#include "engine/web/HostLookup.h"
#include "engine/web/Network.h"
#include "engine/web/Picture.h"
#include "engine/web/Ping.h"
#include "tests/support/LocalServer.h"

using namespace engine::web;

TEST(Picture, DecodesAPictureAndRefusesOtherBytes) {
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_RGBA32);
  std::vector<char> buffer(4096);
  // The stream writes straight into the vector and cannot grow it; 7 x 5 pixels of 4 bytes are 140
  // bytes plus headers, well inside 4096.
  SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  ASSERT_EQ(SDL_SaveBMP_RW(source, out, 0), 0);
  // After saving, the stream position is the length of the BMP. It must be read before the close,
  // and it keeps the unused tail of the buffer out of the decode.
  auto written = static_cast<size_t>(SDL_RWtell(out));
  SDL_RWclose(out);
  SDL_FreeSurface(source);

  auto picture = Picture::Decode(std::string_view(buffer.data(), written));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->Width(), 7);
  EXPECT_EQ(picture->Height(), 5);
  EXPECT_NE(picture->Surface(), nullptr);

  std::string error;
  EXPECT_FALSE(Picture::Decode("{\"mid\":1}", &error).has_value());
  EXPECT_NE(error.find("not a picture"), std::string::npos);
  EXPECT_FALSE(Picture::Decode("", &error).has_value());
}

// Sizes are read from the header: a bomb of a picture is refused before SDL_image allocates
// its pixels, and a format whose header is not read is refused whatever its size.
TEST(Picture, RefusesOversizeBytesAndPicturesAndUnreadHeadersBeforeDecoding) {
  auto png = [](uint32_t w, uint32_t h) {
    // The explicit length 16 is needed because the literal holds NUL bytes: 8 of signature, 4 of
    // chunk length (13) and 4 of chunk name. Width and height follow with the high byte first, so
    // 4097 becomes 00 00 10 01.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {w, h})
      for (int s = 24; s >= 0; s -= 8) b += char((v >> s) & 0xFF);
    return b + std::string(17, '\0');
  };
  auto jpeg = [](uint16_t w, uint16_t h) {
    // A short APP0 segment stands before the frame header, so the size is found only by stepping
    // over a segment. In a JPEG frame header the height comes before the width, hence {h, w}
    // below.
    std::string b("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08", 13);
    for (uint16_t v : {h, w}) b += {char(v >> 8), char(v & 0xFF)};
    return b + std::string(12, '\0');
  };
  // Each error is a fragment the message must contain, which proves that the intended check
  // refused the bytes and not a later one. The sizes 4097 px and 4 MB plus one byte sit just past
  // their limits.
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"png wider than 4096 px", png(4097, 10), "4097x10 px refused"},
      {"png of 20000 x 20000", png(20000, 20000), "20000x20000 px refused"},
      {"jpeg taller than 4096 px", jpeg(100, 5000), "100x5000 px refused"},
      {"more than 4 MB", std::string((size_t{4} << 20) + 1, '\0'), "refused (over 4 MB)"},
      {"an svg (its size could be anything)", "<svg xmlns='http://www.w3.org/2000/svg'/>",
       "not PNG, JPEG, GIF or BMP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(Picture::Decode(c.bytes, &error).has_value());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  // 64 x 64 passes the header check and then fails in the decoder, so the message differs from the
  // size refusals above.
  EXPECT_FALSE(Picture::Decode(png(64, 64), &error).has_value()) << "within limits, but no pixels";
  EXPECT_NE(error.find("not a picture"), std::string::npos);
}

TEST(Address, HttpsAnywherePlainHttpOnlyToThisMachine) {
  struct Case {
    const char* url;
    bool allowed;
  };
  for (const Case& c :
       {Case{"https://backend.example.com/", true}, Case{"http://127.0.0.1:8787/", true},
        Case{"http://127.4.5.6/x", true}, Case{"http://localhost:1/", true},
        Case{"http://[::1]:9/", true}, Case{"http://backend.example.com/", false},
        Case{"http://10.0.0.1/", false}, Case{"http://127.0.0.1.example.com/", false},
        Case{"ftp://127.0.0.1/", false}, Case{"127.0.0.1:8787/", false}, Case{"", false}}) {
    std::string why;
    EXPECT_EQ(IsSecureOrLoopback(c.url, &why), c.allowed) << c.url;
    EXPECT_EQ(why.empty(), c.allowed) << c.url << ": " << why;
  }
}

TEST(HostLookup, ResolvesWithoutBlockingAndReportsFailures) {
  testing_support::HeadlessApp app;
  HostLookup local("localhost");
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return local.IsDone(); }));
  EXPECT_TRUE(local.Error().empty()) << local.Error();
  bool loopback = false;
  // Depending on the machine, localhost resolves to IPv4, IPv6 or both, so one loopback address of
  // either family is enough.
  for (const std::string& a : local.Addresses()) loopback |= a == "127.0.0.1" || a == "::1";
  EXPECT_TRUE(loopback);

  HostLookup numeric("127.0.0.9");
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return numeric.IsDone(); }));
  EXPECT_EQ(numeric.Addresses(), std::vector<std::string>{"127.0.0.9"});

  HostLookup empty("");
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return empty.IsDone(); }));
  EXPECT_TRUE(empty.Addresses().empty());
  EXPECT_FALSE(empty.Error().empty());

  { HostLookup abandoned("localhost"); }  // destroyed while running: cancelled or left to finish
}

TEST(Ping, AnswersOnLoopbackOrSaysWhyItCannot) {
  testing_support::HeadlessApp app;
  Ping ping("127.0.0.1");
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return ping.IsDone(); }));
  // Whether a process may open an unprivileged ICMP socket is a system setting, so both outcomes
  // pass, but a refusal must name its cause and leave the time at -1.
  if (ping.Result() == PingProbe::Outcome::Unavailable) {
    EXPECT_NE(ping.Error().find("unprivileged ICMP"), std::string::npos) << ping.Error();
    EXPECT_EQ(ping.Time(), -1);
  } else {
    EXPECT_EQ(ping.Result(), PingProbe::Outcome::Answered) << ping.Error();
    EXPECT_GE(ping.Time(), 0);
  }
  Ping bad("not-an-address");
  // Text that is no address fails in the constructor: the ping is done before a single frame has
  // run.
  EXPECT_TRUE(bad.IsDone());
  EXPECT_EQ(bad.Result(), PingProbe::Outcome::Failed);
  EXPECT_EQ(bad.Time(), -1);
}

TEST(Network, InterfaceAddressesLeaveLoopbackOut) {
  for (auto family : {AddressFamily::IPv4, AddressFamily::IPv6})
    for (const std::string& a : InterfaceAddresses(family)) {
      EXPECT_FALSE(IsLoopbackHost(a)) << a;
      EXPECT_EQ(a.find(':') != std::string::npos, family == AddressFamily::IPv6) << a;
    }
  auto reach = InternetReachability();
  // Reachability must agree with the interface lists: not reachable exactly when neither family
  // has an address besides loopback. On such a machine the loops above have nothing to check.
  EXPECT_EQ(reach == Reachability::NotReachable,
            InterfaceAddresses(AddressFamily::IPv4).empty() &&
                InterfaceAddresses(AddressFamily::IPv6).empty());
}

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// In a network namespace of its own (loopback only, unprivileged ICMP allowed there alone),
// pings 127.0.0.1; the exit code says how it went: 0 answered, 2 no namespace to be had.
int PingInOwnNamespace() {
  // Only the calling process moves to the new namespace, which is why this runs in a child.
  // Without the needed rights the call fails, and 2 makes the parent skip.
  if (unshare(CLONE_NEWNET) != 0) return 2;
  // The socket carries no traffic; it is only a handle for the ioctl. Loopback starts out down in
  // a new namespace, and the ping would fail until it is brought up.
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  request.ifr_flags = IFF_UP | IFF_RUNNING;
  if (fd < 0 || ioctl(fd, SIOCSIFFLAGS, &request) != 0) return 2;
  close(fd);
  // This setting belongs to the network namespace, so the host keeps its own. It must be written
  // before the ping opens its socket; the size minus 1 leaves out the closing NUL.
  int range = open("/proc/sys/net/ipv4/ping_group_range", O_WRONLY);
  const char kAll[] = "0 2147483647";
  if (range < 0 || write(range, kAll, sizeof kAll - 1) < 0) return 2;
  close(range);
  Ping ping("127.0.0.1");
  // No app steps frames here, so the loop polls by itself, and the limit keeps the parent from
  // waiting in waitpid without end.
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ping.IsDone() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return ping.Result() == PingProbe::Outcome::Answered && ping.Time() >= 0 ? 0 : 1;
}

}  // namespace

TEST(Ping, AnswersWhereUnprivilegedIcmpIsAllowed) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the child at once, so it neither runs the remaining tests nor the parent's exit
  // handlers.
  if (child == 0) _exit(PingInOwnNamespace());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no network namespace of our own here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
