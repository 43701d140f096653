/*
 * Builds the list of clips as names paired with deferred renders, so no audio is synthesised until
 * a caller invokes `render`. One-shots run a raw effect through trimming, DC removal, fades and
 * levelling into one channel, while loops compose a song and pass it to `renderLoop`. Each closure
 * owns its generator, so a ClipSpec can be copied and outlive this call.
 */
#include "Catalogue.h"

#include <utility>

#include "Effects.h"
#include "Filters.h"
#include "Song.h"
#include "Tracks.h"

namespace sfxgen {

namespace {

// Cut to length, rid of DC, faded at both ends so no click remains, levelled to `peak`
// (full scale = 1; effects differ in level as they do in the game's mix).
ClipSpec oneShot(std::string name, std::function<Signal()> make, double seconds, float peak) {
  return {std::move(name), [make = std::move(make), seconds, peak] {
            // The order matters: resizing first puts the fade-out on the samples that are kept,
            // and levelling last makes `peak` hold after filtering and fading. Short effects are
            // padded with silence; the final coins of `coinCascade`, starting at 0.52 s, are cut
            // at 0.8 s.
            Signal s = make();
            s.resize(toSamples(seconds), 0.0f);
            DcBlocker blocker;
            for (float& sample : s) sample = blocker.process(sample);
            fadeEdges(s, 0.002, 0.012);
            Channels out{std::move(s)};
            normalise(out, peak);
            return out;
          }};
}

ClipSpec loop(std::string name, std::function<Song()> compose) {
  return {std::move(name), [compose = std::move(compose)] { return renderLoop(compose()); }};
}

}  // namespace

std::vector<ClipSpec> clipCatalogue() {
  return {
      oneShot("按钮点击", buttonClick, 0.06, 0.5f),
      oneShot("投掷", throwWhoosh, 0.3, 0.6f),
      oneShot("切到炸弹", bombBlast, 1.2, 0.9f),
      oneShot("红包切开音效", redPacketSparkle, 0.6, 0.7f),
      oneShot(
          "飞溅3", [] { return juiceSplash({.seed = 3}); }, 0.35, 0.7f),
      oneShot(
          "飞溅4",
          [] {
            return juiceSplash({.seed = 4,
                                .squelchFrom = 1800.0,
                                .squelchTo = 450.0,
                                .squelchQ = 3.5,
                                .wobble = 28.0,
                                .droplets = 9,
                                .thud = 110.0});
          },
          0.35, 0.7f),
      oneShot("获得金币，元宝", coinCascade, 0.8, 0.7f),
      oneShot("倒计时", countdownTick, 0.2, 0.6f),
      oneShot("计时结束游戏开始", startFanfare, 0.7, 0.85f),
      loop("BGM1-2", festiveTheme),
      loop("失败", defeatTheme),
      loop("变节奏", rushTheme),
  };
}

}  // namespace sfxgen
