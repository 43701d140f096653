/*
 * Mirrors the overlay's state onto a DOM layer, and turns a click on that layer back into a card's
 * serial. Show compares the card, its second, the bar's step and the banner's rectangle with what
 * was last sent, and calls JavaScript only where they differ. The JavaScript side keeps its state
 * in Module.redsliceAds, which redslice_ad_start must create first; until then the other calls do
 * nothing and redslice_ad_take_closed returns 0. A press waits there until TakeClosed collects it.
 */
#include <emscripten.h>

#include <cmath>
#include <tuple>

#include "engine/json/Json.h"
#include "native/AdView.h"

// The browser's ads: an HTML overlay above the canvas (#redslice-ad), laid out in design
// pixels and scaled with the canvas's letterbox fit, so it sits where the desktop draws its
// card. The page only draws what it is given and notes which card's close button was pressed;
// AdOverlay keeps the countdown, the answers and the order. While a card shows, the overlay
// takes every pointer event, so none reaches the canvas (the layer's window hook drops any that
// would). Its text uses the game's own CJK face, read from the packed content.
namespace desktop {
namespace {

// clang-format off
EM_JS(void, redslice_ad_start, (int width, int height, int cardX, int cardY, int cardW,
                                int cardH, int closeX, int closeY, int closeW, int closeH,
                                const char* font, const char* closeLabel), {
  if (typeof document === "undefined" || Module.redsliceAds) return;
  const style = document.createElement("style");
  style.textContent = [
    "#redslice-ad { position: fixed; pointer-events: none; z-index: 5; overflow: hidden;",
    "  touch-action: none; user-select: none; -webkit-user-select: none;",
    "  font-family: redslice-cjk, 'Noto Sans CJK SC', sans-serif; }",
    "#redslice-ad.playing { pointer-events: auto; }",
    "#redslice-ad [hidden] { display: none !important; }",
    "#redslice-ad .stage { position: absolute; left: 0; top: 0; transform-origin: 0 0; }",
    "#redslice-ad .dim { position: absolute; inset: 0; background: rgba(0, 0, 0, 0.67); }",
    "#redslice-ad .dim.full-screen { background: rgba(20, 24, 40, 0.92); }",
    "#redslice-ad .card { position: absolute; box-sizing: border-box; border: 6px solid #D9272E;",
    "  border-radius: 40px; background: linear-gradient(#FFFDF7, #FFF1DC); color: #46281E;",
    "  box-shadow: 0 0 0 10px rgba(247, 201, 72, 0.85), 0 24px 60px rgba(0, 0, 0, 0.45); }",
    "#redslice-ad .line { position: absolute; left: 0; right: 0; text-align: center;",
    "  line-height: 1; transform: translateY(-50%); white-space: nowrap; }",
    "#redslice-ad .title { color: #D9272E; font-weight: bold; font-size: 56px; }",
    "#redslice-ad .count { font-weight: bold; font-size: 168px; }",
    "#redslice-ad .hint { font-size: 42px; }",
    "#redslice-ad .warning, #redslice-ad .place { color: #968278; }",
    "#redslice-ad .warning { font-size: 30px; } #redslice-ad .place { font-size: 24px; }",
    "#redslice-ad .track { position: absolute; height: 16px; border-radius: 8px; background: #EBD7C8;",
    "  overflow: hidden; } #redslice-ad .bar { height: 100%; width: 0;",
    "  background: linear-gradient(90deg, #D9272E, #F04A3A); }",
    "#redslice-ad button { position: absolute; box-sizing: border-box; margin: 0; padding: 0;",
    "  border: 4px solid #968278; border-radius: 42px; background: linear-gradient(#F5E8DC, #E3CDBE);",
    "  border-bottom-width: 8px; color: #46281E; font: inherit; font-size: 28px; cursor: pointer; }",
    "#redslice-ad button:active { border-bottom-width: 4px; padding-top: 4px; }",
    "#redslice-ad .banner { position: absolute; box-sizing: border-box; border: 6px solid #D9272E;",
    "  border-radius: 24px; background: linear-gradient(#FFF3D6, #FFE2B0); color: #D9272E;",
    "  font-size: 46px; font-weight: bold; display: flex; align-items: center;",
    "  justify-content: center; pointer-events: none; }",
  ].join("\n");
  document.head.appendChild(style);
  function make(tag, className, parent) {
    const element = document.createElement(tag);
    if (className) element.className = className;
    // The stage's children have no z-index of their own, so the order of creation is the stacking
    // order: banner lowest, then the dim, then the card.
    parent.appendChild(element);
    return element;
  }
  function put(element, x, y, w, h) {
    element.style.left = x + "px";
    element.style.top = y + "px";
    element.style.width = w + "px";
    if (h !== undefined) element.style.height = h + "px";
  }
  function line(className, centreY) {
    // Uses card, a const set further down, so this may be called only after that line has run. The
    // style shifts a line up by half its height, which makes top its centre.
    const element = make("div", "line " + className, card);
    element.style.top = centreY + "px";
    return element;
  }
  const root = make("div", "", document.body);
  root.id = "redslice-ad";
  const stage = make("div", "stage", root);
  stage.style.width = width + "px";
  stage.style.height = height + "px";
  const banner = make("div", "banner", stage);
  banner.id = "redslice-ad-banner";
  banner.hidden = true;
  const dim = make("div", "dim", stage);
  dim.hidden = true;
  const card = make("div", "card", stage);
  card.id = "redslice-ad-card";
  card.setAttribute("role", "dialog");
  card.hidden = true;
  put(card, cardX, cardY, cardW, cardH);
  const parts = {
    title: line("title", 80), count: line("count", 250), hint: line("hint", 380),
    warning: line("warning", 440), place: line("place", cardH - 28),
  };
  const track = make("div", "track", card);
  put(track, 60, cardH - 70, cardW - 120, 16);
  const bar = make("div", "bar", track);
  const close = make("button", "", card);
  close.id = "redslice-ad-close";
  close.type = "button";
  close.textContent = UTF8ToString(closeLabel);
  put(close, closeX - cardX, closeY - cardY, closeW, closeH);

  const ads = Module.redsliceAds = { serial: 0, closed: 0 };
  close.addEventListener("click", function () { ads.closed = ads.serial; });
  ["pointerdown", "pointerup", "pointermove", "mousedown", "mouseup", "mousemove", "touchstart",
   "touchmove", "touchend", "touchcancel", "click", "dblclick", "wheel", "contextmenu"]
    .forEach(function (type) {
      // This listens while the event bubbles up: the close button's own click listener has already
      // run, and bubbling listeners on the document or window are not reached.
      root.addEventListener(type, function (event) { event.stopPropagation(); });
    });
  ads.place = function () {
    // The rectangle is in viewport coordinates, which is what the root's position: fixed needs.
    const at = Module.canvas.getBoundingClientRect();
    put(root, at.left, at.top, at.width, at.height);
    // The smaller ratio keeps the whole design visible, and the rest is split evenly. A 1000 x
    // 2000 design on a 600 x 1000 canvas gives min(0.6, 0.5) = 0.5, so the stage moves (600 - 500)
    // / 2 = 50 px right and 0 down.
    const scale = Math.min(at.width / width, at.height / height);
    stage.style.transform = "translate(" + (at.width - width * scale) / 2 + "px, " +
      (at.height - height * scale) / 2 + "px) scale(" + scale + ")";
  };
  ads.card = function (text) {
    ads.place();
    const shown = text.length > 0;
    // Without this class the root lets pointer events through, so a banner on its own does not
    // block the game.
    root.classList.toggle("playing", shown);
    card.hidden = dim.hidden = !shown;
    if (!shown) {
      // A press not collected by now is dropped with its card.
      ads.serial = ads.closed = 0;
      delete card.dataset.serial;
      return;
    }
    const d = JSON.parse(text);
    // The same card is sent again as its seconds change, so a waiting press is cleared only when
    // the serial is a new one.
    if (d.serial !== ads.serial) ads.closed = 0;
    ads.serial = d.serial;
    card.dataset.serial = d.serial;
    card.dataset.kind = d.rewarded ? "rewarded" : "full-screen";
    // Only the full-screen kind has a style rule of its own; a rewarded card keeps the plain dim.
    dim.className = "dim " + card.dataset.kind;
    Object.keys(parts).forEach(function (name) {
      parts[name].textContent = d[name];
      parts[name].hidden = !d[name];
    });
  };
  ads.progress = function (fraction) { bar.style.width = fraction * 100 + "%"; };
  ads.banner = function (shown, x, y, w, h, label) {
    ads.place();
    // The banner is display: flex, which would override the hidden attribute if the style sheet
    // did not force [hidden] to display: none.
    banner.hidden = !shown;
    banner.textContent = label;
    put(banner, x, y, w, h);
  };
  window.addEventListener("resize", ads.place);
  try {
    // A file that cannot be read throws here and reaches the catch, while a face that fails to
    // load rejects the promise. Either way the text stays in the fallback fonts of the style
    // sheet.
    const face = new FontFace("redslice-cjk", FS.readFile(UTF8ToString(font)));
    face.load().then(function (loaded) { document.fonts.add(loaded); },
                     function (error) { console.warn("web native: the ads' font:", error); });
  } catch (error) {
    console.warn("web native: the ads' font:", error);
  }
});

// Takes the JSON made by Describe, or an empty string to hide the card and the dim.
EM_JS(void, redslice_ad_card, (const char* text), {
  if (Module.redsliceAds) Module.redsliceAds.card(UTF8ToString(text));
});

EM_JS(void, redslice_ad_progress, (float fraction), {
  if (Module.redsliceAds) Module.redsliceAds.progress(fraction);
});

EM_JS(void, redslice_ad_banner, (int shown, int x, int y, int w, int h, const char* label), {
  if (Module.redsliceAds) Module.redsliceAds.banner(shown, x, y, w, h, UTF8ToString(label));
});

// Reading clears the press, so it is reported once. 0 stands for no press, so a card's serial must
// be above 0 to be noticed.
EM_JS(int, redslice_ad_take_closed, (), {
  const ads = Module.redsliceAds;
  if (!ads) return 0;
  const serial = ads.closed;
  ads.closed = 0;
  return serial;
});
// clang-format on

std::string Describe(const AdCard& card) {
  // The five text keys must match the keys of parts in redslice_ad_start, which looks each one up
  // by name and hides a part whose value is empty.
  engine::json::Json d = engine::json::Json::object();
  d["serial"] = card.serial;
  d["rewarded"] = card.rewarded;
  d["title"] = card.title;
  d["count"] = card.secondsLeft;
  d["hint"] = card.hint;
  d["warning"] = card.warning;
  d["place"] = card.place;
  return engine::json::Dump(d);
}

// Steps of the progress bar the page is told about: finer than a pixel of the card's bar.
constexpr float kProgressSteps = 1000;

class PageView final : public AdView {
 public:
  // Once started, both helpers run even with nothing to show, because that is how an ended card or
  // banner gets hidden. The renderer goes unused, as the browser does the drawing.
  void Show(const AdOverlay& overlay, SDL_Renderer*) override {
    const std::optional<AdCard> card = overlay.Card();
    const std::optional<SDL_Rect> banner = overlay.BannerRect();
    // The overlay (and its copy of the font) is made with the first ad, not on every visit.
    if (!started_ && !card && !banner) return;
    if (!started_) Start(overlay);
    ShowCard(card);
    ShowBanner(banner);
  }

  // Presses reach the page's own button, never the canvas.
  std::optional<uint32_t> ClosedAt(const AdOverlay&, SDL_Point) const override {
    return std::nullopt;
  }

  // The layer calls this each frame before the overlay's Tick. It works before the first ad too,
  // when there is simply no press to report.
  std::optional<uint32_t> TakeClosed() override {
    const int serial = redslice_ad_take_closed();
    if (serial <= 0) return std::nullopt;
    return uint32_t(serial);
  }

 private:
  void Start(const AdOverlay& overlay) {
    // Read once: later cards reuse these rectangles. Both are in design pixels, and the page
    // subtracts the card's corner to place the button inside the card.
    const SDL_Rect card = overlay.CardRect(), close = overlay.CloseRect();
    redslice_ad_start(overlay.DesignWidth(), overlay.DesignHeight(), card.x, card.y, card.w, card.h,
                      close.x, close.y, close.w, close.h, REDSLICE_CJK_REGULAR,
                      AdOverlay::kCloseLabel);
    started_ = true;
  }

  // The page is told only what changed: a new card or second, a longer bar.
  void ShowCard(const std::optional<AdCard>& card) {
    // Only the serial and the second are compared, so a change in the other texts alone waits for
    // the next second or card.
    std::optional<std::tuple<uint32_t, std::string>> key;
    if (card) key.emplace(card->serial, card->secondsLeft);
    if (key != shownCard_) {
      // The string from Describe lives until the end of this statement, and the page has made its
      // own copy by then.
      redslice_ad_card(card ? Describe(*card).c_str() : "");
      shownCard_ = std::move(key);
      // No card's step is -1 while progress is not negative, so the bar is sent again below.
      shownStep_ = -1;
    }
    // Rounded down to whole steps: progress 0.4567 gives step 456, sent as 0.456, a bar about
    // 45.6% wide.
    const int step = card ? int(std::floor(card->progress * kProgressSteps)) : -1;
    if (card && step != shownStep_) redslice_ad_progress(float(step) / kProgressSteps);
    shownStep_ = step;
  }

  void ShowBanner(const std::optional<SDL_Rect>& banner) {
    // SDL_Rect has no equality operator, so its four numbers are compared as a tuple.
    const auto key = banner ? std::optional(std::tuple(banner->x, banner->y, banner->w, banner->h))
                            : std::nullopt;
    if (key == shownBanner_) return;
    // With no banner the rectangle is all zeros, which does not matter on a hidden element.
    const SDL_Rect r = banner.value_or(SDL_Rect{});
    redslice_ad_banner(banner ? 1 : 0, r.x, r.y, r.w, r.h, AdOverlay::kBannerLabel);
    shownBanner_ = key;
  }

  bool started_ = false;
  // Empty means no card, which matches the page's hidden card at the start; a first ad that is
  // only a banner therefore sends no card message.
  std::optional<std::tuple<uint32_t, std::string>> shownCard_;
  int shownStep_ = -1;
  std::optional<std::tuple<int, int, int, int>> shownBanner_;
};

}  // namespace

std::unique_ptr<AdView> AdView::Make() {
  return std::make_unique<PageView>();
}

}  // namespace desktop
