#!/usr/bin/env python3
"""The web build in a real browser: the reference backend serves the page on loopback and
headless Chromium (through chromium-driver) plays it in real time.

usage: browser_test.py PAGE_DIR BACKEND_EXECUTABLE SCREENSHOT_DIR

Each step saves a screenshot (web-<step>.png) and prints its figures ("web: ..."); the run
ends with "N passed, N failed".
"""
import contextlib
import json
import os
import re
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains

ANSI = re.compile(r"\x1b\[[0-9;]*m")
COUNTER = "TopBar/RedPacketCounter/Label"
SAVE = "/data/PlayerData.json"
# The store the page keeps its data folder in (IDBFS's: database "/data", store "FILE_DATA"),
# opened for one transaction; the script answers {value: what `out.value` was set to} or {error}.
STORE_SCRIPT = """
    const done = arguments[arguments.length - 1];
    function withStore(mode, use) {
      const request = indexedDB.open("/data");
      request.onerror = function () { done({error: "cannot open the database: " + request.error}); };
      request.onsuccess = function () {
        const db = request.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); return done({error: "no store"}); }
        const transaction = db.transaction("FILE_DATA", mode);
        const out = {value: null};
        transaction.oncomplete = function () { db.close(); done(out); };
        transaction.onabort = function () { db.close(); done({error: String(transaction.error)}); };
        use(transaction.objectStore("FILE_DATA"), out);
      };
    }
"""


class Backend:
    """The reference backend on a free loopback port, in its own folder."""

    def __init__(self, executable, page, folder, attestation):
        args = [executable, "--host", "127.0.0.1", "--port", "0", "--db", str(folder / "backend.db"),
                "--web-root", str(page)]
        if attestation:
            args.append("--web-attestation")
        self.db = folder / "backend.db"
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        text=True)
        line = self.process.stdout.readline()
        match = re.search(r"listening on (http://[0-9.]+:\d+/)", line)
        if not match:
            self.stop()
            raise RuntimeError(f"the backend did not start: {line!r}")
        self.url = match.group(1)

    def accounts(self):
        with sqlite3.connect(self.db) as db:
            return db.execute("SELECT uid, red FROM accounts ORDER BY uid").fetchall()

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


class Page:
    """One Chromium profile (a fresh user-data-dir, so IndexedDB starts empty)."""

    def __init__(self, shots):
        self.shots = shots
        options = webdriver.ChromeOptions()
        self.profile = tempfile.mkdtemp(prefix="redslice-chromium-")
        flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--mute-audio",
                 "--autoplay-policy=no-user-gesture-required", "--window-size=540,1100",
                 "--user-data-dir=" + self.profile]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        for flag in flags:
            options.add_argument(flag)
        options.binary_location = "/usr/bin/chromium"
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.set_page_load_timeout(60)

    def open(self, url):
        self.driver.get(url)

    def before_every_document(self, source):
        """Runs `source` in every document the page opens, before its own scripts."""
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def block(self, patterns):
        """Makes requests whose address matches one of `patterns` fail as a network error."""
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": patterns})

    def stored(self):
        """The data folder as IndexedDB holds it: {path: text of its contents} (None for a
        folder or an entry without bytes)."""
        return self.in_store("readonly", """
            store.openCursor().onsuccess = function (event) {
              const cursor = event.target.result;
              if (!cursor) return;
              const value = cursor.value;
              const bytes = value && ArrayBuffer.isView(value.contents) ? value.contents : null;
              out.value = out.value || {};
              out.value[cursor.key] = bytes ? new TextDecoder().decode(bytes) : null;
              cursor.continue();
            };""") or {}

    def store_entry(self, path, value_js):
        """Writes the value of the JavaScript expression `value_js` into IndexedDB as `path`."""
        self.in_store("readwrite", "store.put(%s, %s);" % (value_js, json.dumps(path)))

    def in_store(self, mode, body):
        self.driver.set_script_timeout(20)
        reply = self.driver.execute_async_script(
            STORE_SCRIPT + "withStore(%s, function (store, out) { %s });" % (json.dumps(mode), body))
        assert "error" not in reply, reply["error"]
        return reply["value"]

    def script(self, code):
        return self.driver.execute_script(code)

    def log(self):
        lines = self.script("return window.Module && Module.redsliceLog ? Module.redsliceLog : []")
        return [ANSI.sub("", line) for line in lines or []]

    def frames(self):
        return self.script("return window.Module && Module.redsliceFrames ? "
                           "{first: Module.redsliceFrames.first, count: Module.redsliceFrames.count, "
                           "work: Module.redsliceFrames.work.slice(-120)} : null")

    def texts(self):
        reply = self.script("return window.Module && Module._redslice_page_texts ? "
                            "UTF8ToString(Module._redslice_page_texts()) : '[]'")
        return json.loads(reply)

    def text_at(self, suffix):
        for entry in self.texts():
            if entry["path"].endswith(suffix):
                return entry["text"]
        return None

    def notice(self):
        return self.script("const n = document.getElementById('redslice-notice');"
                           "return n && !n.hidden ? n.textContent : ''")

    def shot(self, step):
        path = self.shots / f"web-{step}.png"
        self.driver.save_screenshot(str(path))
        return path

    def wait(self, what, condition, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.25)
        tail = "\n  ".join(self.log()[-25:])
        raise AssertionError(f"{what} did not happen within {seconds} s; the page's log ends:\n  {tail}")

    def waits_for_line(self, pattern, seconds, start=0):
        regex = re.compile(pattern)
        return self.wait(f"a log line /{pattern}/",
                         lambda: next((l for l in self.log()[start:] if regex.search(l)), None), seconds)

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)


@contextlib.contextmanager
def session(backend_exe, page_dir, folder, shots, attestation):
    """A backend serving page_dir from folder and a fresh Chromium profile, both ended however
    the test ends (a wait that fails while setting up too)."""
    backend = Backend(backend_exe, page_dir, folder, attestation)
    try:
        page = Page(shots)
    except BaseException:
        backend.stop()
        raise
    try:
        yield backend, page
    finally:
        page.close()
        backend.stop()


def work_figure(page, step):
    frames = page.frames()
    work = sorted(frames["work"]) if frames else []
    if not work:
        return
    p95 = work[min(len(work) - 1, int(len(work) * 0.95))]
    print(f"web: frame work at {step}: median {statistics.median(work):.2f} ms, p95 {p95:.2f} ms "
          f"({len(work)} frames)")


def saved(page):
    """The save as the running game last wrote it."""
    return json.loads(page.script(f"return new TextDecoder().decode(FS.readFile('{SAVE}'))"))


def reload_keeps_the_save(page, backend, step):
    """A plain reload, at once (no time for anything at unload): the reloaded game reads the
    save the last one wrote and logs in by token as the same account."""
    before = saved(page)
    uid = json.loads(before["CoreData"]["LoginManager"])["m_UserID"]
    origin = page.script("return performance.timeOrigin")
    page.driver.refresh()
    page.wait("the reloaded page", lambda: page.script("return performance.timeOrigin") != origin, 30)
    line = page.waits_for_line(r"(TokenLogin|WeChatLogin): logged in as", 40)
    page.shot(step)
    assert line.startswith("[info] TokenLogin") and line.endswith(str(uid)[-2:]), \
        f"{line} after a reload (the save held uid {uid})"
    after = saved(page)
    for key in ("CreateTime", "IsGuide"):
        assert after[key] == before[key], f"{key}: {before[key]} before the reload, {after[key]} after"
    level = before["CoreData"].get("LevelManager")  # there once a level has been played
    assert level is None or after["CoreData"].get("LevelManager") == level, after["CoreData"]
    assert [u for u, _ in backend.accounts()] == [uid], backend.accounts()


def test_menu_grant_and_reload(page_dir, backend_exe, shots, folder):
    with session(backend_exe, page_dir, folder, shots, attestation=True) as (backend, page):
        page.open(backend.url + "?size=540x960&autoplay&seed=7")
        page.wait("the first frame", lambda: (page.frames() or {}).get("first"), 30)
        print(f"web: first visit to first frame {page.frames()['first']:.0f} ms")
        page.waits_for_line(r"OpenPanel -> AntiAddictionPage", 20)
        time.sleep(1)
        page.shot("notice")
        page.waits_for_line(r"WeChatLogin: logged in as", 40)
        page.shot("login")
        # The account is in IndexedDB as soon as the login is in, before any page hide.
        uid = backend.accounts()[0][0]
        page.wait("the account in the stored save",
                  lambda: f'm_UserID\\":{uid}' in (page.stored().get(SAVE) or ""), 10)
        reload_keeps_the_save(page, backend, "reload-after-login")
        time.sleep(2)  # the guide's introduction video plays after the first login
        page.shot("video")
        ended = page.waits_for_line(r'video: "Videos/Intro" ended after .* (\d+) frames shown', 30)
        print(f"web: {ended.split('video: ', 1)[1]}")
        assert not ended.endswith(" 0 frames shown"), ended
        page.waits_for_line(r"OpenPanel -> MainMenuPage", 40)
        time.sleep(1)
        page.shot("menu")
        work_figure(page, "the main menu")
        # The bot plays; the first level end is granted by the backend and counted up on screen.
        page.wait("a grant", lambda: any(red > 0 for _, red in backend.accounts()), 120)
        work_figure(page, "a running level")
        uid, red = backend.accounts()[0]
        shown = page.wait("the counter to show the backend's balance",
                          lambda: page.text_at(COUNTER) == str(red) and page.text_at(COUNTER), 30)
        page.shot("grant")
        print(f"web: balance {red} in the backend, {shown} on screen")
        assert shown == str(red)
        work_figure(page, "the reward panel")
        reload_keeps_the_save(page, backend, "reload")


def test_no_attestation_gives_a_tip(page_dir, backend_exe, shots, folder):
    with session(backend_exe, page_dir, folder, shots, attestation=False) as (backend, page):
        page.open(backend.url + "?size=540x960&autoplay&seed=7")
        text = page.wait("the notice", page.notice, 60)
        assert "web-attestation" in text, text
        before = page.frames()["count"]
        time.sleep(2)
        assert page.frames()["count"] > before + 30, "the page stopped drawing"
        page.shot("no-attestation")
        print(f"web: without the attestation endpoint the page says: {text!r}")


# The page's ad overlay: the card shown (its serial) when one plays, else None.
AD_CARD = ("const card = document.getElementById('redslice-ad-card');"
           "return card && !card.hidden ? {serial: card.dataset.serial, kind: card.dataset.kind,"
           " text: card.innerText} : null")
# What the game logs when it takes a completed video's answer (SDKListener.OnADCompleted).
AD_ANSWER = r"adPosition:(\S+) adPlatform:(\S+) adID:(\d+)"


@contextlib.contextmanager
def ad_card_session(page_dir, backend_exe, shots, folder, name):
    """A fresh session, the bot playing until the game plays its first rewarded video; gives
    the backend and page with the card as the page shows it."""
    (folder / name).mkdir(exist_ok=True)
    with session(backend_exe, page_dir, folder / name, shots, attestation=True) as (backend, page):
        page.open(backend.url + "?size=540x960&autoplay&seed=7")
        card = page.wait("a rewarded ad's card over the canvas", lambda: page.script(AD_CARD), 150)
        yield backend, page, card


def balance(backend):
    accounts = backend.accounts()
    return accounts[0][1] if accounts else 0


def check_events_and_device_kept(page):
    """Every analytics event is a console line and a line of events.jsonl in IndexedDB, and
    the device identity is stored there too."""
    console = [line.split("native event: ", 1)[1] for line in page.log() if "native event: " in line]
    assert console, "no analytics event on the console"
    def kept():
        files = page.stored()
        stored = files.get("/data/events.jsonl") or ""
        return files if all(event in stored.splitlines() for event in console) else None
    files = page.wait("the console's events in IndexedDB", kept, 20)
    methods = {json.loads(line)["method"] for line in files["/data/events.jsonl"].splitlines()}
    assert {"OnLogin", "MobClickAgent"} <= methods, methods
    device = (files.get("/data/device.id") or "").strip()
    assert re.fullmatch(r"[0-9a-f]{32}", device), f"device identity in IndexedDB: {device!r}"
    print(f"web: {len(console)} analytics events on the console and in IndexedDB; device ***{device[-4:]}")


def test_rewarded_ad_overlay_pays_after_its_countdown(page_dir, backend_exe, shots, folder):
    with ad_card_session(page_dir, backend_exe, shots, folder, "ad-watched") as (backend, page, card):
        before = balance(backend)
        start = len(page.log())
        assert card["kind"] == "rewarded", card
        assert "激励视频" in card["text"] and "秒后可领取奖励" in card["text"], card["text"]
        position = re.search(r"广告位 (\S+)", card["text"]).group(1)
        # Over the card's dim layer and over the card, a press lands on the overlay, not the
        # canvas; a click there leaves the card playing.
        hits = page.script("return [[40, 120], [270, 480], [500, 900]].map(([x, y]) =>"
                           " document.elementFromPoint(x, y).closest('#redslice-ad') !== null)")
        assert all(hits), f"a press reaches the canvas through the card: {hits}"
        overlay = page.driver.find_element("id", "redslice-ad")
        ActionChains(page.driver).move_to_element_with_offset(overlay, -230, -360).click().perform()
        page.shot("ad-card")
        shown = page.script(AD_CARD)
        assert shown and shown["serial"] == card["serial"], f"a press off its close button ended it: {shown}"
        assert not any(re.search(AD_ANSWER, line) for line in page.log()[start:]), \
            "the game was answered while the card still counted down"
        time.sleep(1)
        work_figure(page, "a rewarded ad's card")
        # The countdown runs out: the card goes, then the answer and the backend's grant.
        page.wait("the card to end", lambda: (page.script(AD_CARD) or {}).get("serial") != card["serial"], 15)
        answer = re.search(AD_ANSWER, page.waits_for_line(AD_ANSWER, 10, start))
        assert answer.group(1) == position and answer.group(2) == "desktop", answer.group(0)
        page.wait("the video's grant", lambda: balance(backend) > before, 30)
        red = balance(backend)
        page.wait("the counter to show the backend's balance", lambda: page.text_at(COUNTER) == str(red), 30)
        page.shot("ad-paid")
        print(f"web: a watched ad card ({position}) paid {red - before}; balance {red} on screen")
        check_events_and_device_kept(page)


def test_closed_ad_card_pays_nothing(page_dir, backend_exe, shots, folder):
    with ad_card_session(page_dir, backend_exe, shots, folder, "ad-closed") as (backend, page, card):
        before = balance(backend)
        start = len(page.log())
        page.driver.find_element("id", "redslice-ad-close").click()
        page.waits_for_line(r"rewarded ad \S+ closed after .* no reward", 10, start)
        page.wait("the card to go", lambda: (page.script(AD_CARD) or {}).get("serial") != card["serial"], 10)
        page.shot("ad-closed")
        # The game goes on (the bot is offered the next video); by then the closed card would
        # long have been answered and paid.
        page.wait("the game's next rewarded ad", lambda: page.script(AD_CARD), 60)
        assert not any(re.search(AD_ANSWER, line) for line in page.log()[start:]), \
            "the closed card was answered"
        assert balance(backend) == before, f"the backend's balance moved: {before} -> {balance(backend)}"
        print(f"web: a closed ad card paid nothing; balance stays {before}")


# The main menu's saving-pot button, in design pixels (1080 × 1920).
SAVING_POT_BUTTON = (968, 720)


def test_full_screen_ad_card_follows_the_saving_pot(page_dir, backend_exe, shots, folder):
    (folder / "ad-full-screen").mkdir(exist_ok=True)
    with session(backend_exe, page_dir, folder / "ad-full-screen", shots, attestation=True) as (backend, page):
        page.open(backend.url + "?size=540x960&autoplay&seed=7")
        page.waits_for_line(r"OpenPanel -> MainMenuPage", 90)
        start = len(page.log())
        # With no card up, a press on the canvas reaches the game: the saving pot opens, and
        # closing it (the bot taps its first button) plays a full-screen ad.
        canvas = page.driver.find_element("id", "canvas")
        width, height = canvas.size["width"], canvas.size["height"]
        x, y = (SAVING_POT_BUTTON[0] * width / 1080, SAVING_POT_BUTTON[1] * height / 1920)
        ActionChains(page.driver).move_to_element_with_offset(
            canvas, int(x - width / 2), int(y - height / 2)).click().perform()
        page.waits_for_line(r"OpenPanel -> SavingPotPanel", 10, start)
        card = page.wait("the full-screen ad's card", lambda: page.script(AD_CARD), 30)
        assert card["kind"] == "full-screen", card
        assert "全屏广告" in card["text"] and "秒后自动关闭" in card["text"], card["text"]
        assert "无法获得奖励" not in card["text"], card["text"]
        page.driver.find_element("id", "redslice-ad-card").click()  # off its close button
        page.shot("ad-full-screen")
        assert (page.script(AD_CARD) or {}).get("serial") == card["serial"], "a press off close ended it"
        page.wait("the card to end by itself", lambda: (page.script(AD_CARD) or {}).get("serial") != card["serial"], 15)
        print("web: the saving pot's full-screen ad card showed and ended by itself")


def test_no_webassembly_gets_a_plain_page(page_dir, backend_exe, shots, folder):
    with session(backend_exe, page_dir, folder, shots, attestation=False) as (backend, page):
        page.before_every_document("delete window.WebAssembly;")
        page.open(backend.url)
        text = page.wait("the plain page", lambda: (lambda t: "WebAssembly" in t and t)(
            page.script("return document.body.innerText")), 20)
        page.shot("no-webassembly")
        assert "no WebAssembly" in text and "不支持 WebAssembly" in text, text
        assert page.script("return document.getElementById('canvas')") is None, "a canvas is left"
        fetched = page.script("return performance.getEntriesByType('resource').map(e => e.name)")
        assert not [url for url in fetched if "redslice." in url], f"it still downloads {fetched}"
        print(f"web: without WebAssembly the page says: {text!r}")


# What fails at first, and how: a file the server does not have yet (HTTP 404), or a request
# the network drops; each is put right after the page has shown its tip.
DOWNLOAD_FAULTS = [
    ("data-missing", ["redslice.data", "redslice.data.gz"], []),
    ("wasm-dropped", [], ["*/redslice.wasm"]),
    ("script-missing", ["redslice.js", "redslice.js.gz"], []),
]


def test_failed_downloads_retry_with_a_tip(page_dir, backend_exe, shots, folder):
    served = folder / "page"
    served.mkdir()
    with session(backend_exe, served, folder, shots, attestation=True) as (backend, page):
        for step, missing, dropped in DOWNLOAD_FAULTS:
            for item in page_dir.iterdir():
                link = served / item.name
                if item.name.startswith("redslice.") and not link.exists() and item.name not in missing:
                    link.symlink_to(item.resolve())
            for name in missing:
                (served / name).unlink(missing_ok=True)
            page.block(dropped)
            page.open(backend.url + "?size=540x960")
            tip = page.wait("the download tip", page.notice, 20)
            assert "下载失败" in tip, tip
            assert not (page.frames() or {}).get("count"), "the game ran without its files"
            page.shot(f"download-{step}")
            for name in missing:
                (served / name).symlink_to((page_dir / name).resolve())
            page.block([])
            page.wait("the first frame after the retry", lambda: (page.frames() or {}).get("first"), 30)
            page.wait("the tip to go", lambda: not page.notice(), 10)
            page.waits_for_line(r"OpenPanel -> AntiAddictionPage", 20)
            print(f"web: {step}: the page said {tip!r}, then started")
        page.shot("download-recovered")


# Garbage where the save lies in IndexedDB (a JavaScript value), and a text the kept file holds.
UNREADABLE_SAVES = [
    ("bytes-that-are-no-save", 'new TextEncoder().encode(\'{"Money":12,"Gol\')', '{"Money":12,"Gol'),
    ("no-file-entry", '"garbage in place of a save"', "garbage in place of a save"),
    ("contents-that-are-no-bytes", "{timestamp: new Date(), mode: 33188, contents: 42}", '"contents":42'),
    ("time-that-is-no-date", 'new TextEncoder().encode(\'{"Money":3}\')', '{"Money":3}'),
]


def garbage_entry(value_js, case):
    """The stored entry of `case`: IDBFS's own format around bytes, or `value_js` itself."""
    if case == "bytes-that-are-no-save":
        return f"{{timestamp: new Date(), mode: 33188, contents: {value_js}}}"
    if case == "time-that-is-no-date":
        return f"{{timestamp: 12345, mode: 33188, contents: {value_js}}}"
    return value_js


def test_an_unreadable_stored_save_is_kept_aside(page_dir, backend_exe, shots, folder):
    with session(backend_exe, page_dir, folder, shots, attestation=True) as (backend, page):
        game = backend.url + "?size=540x960&autoplay&seed=7"
        page.open(game)
        page.waits_for_line(r"WeChatLogin: logged in as", 40)
        uid = backend.accounts()[0][0]
        page.wait("the stored account", lambda: f'm_UserID\\":{uid}' in (page.stored().get(SAVE) or ""), 10)
        kept = {}
        for case, value_js, held in UNREADABLE_SAVES:
            page.open(backend.url + "nothing-here")  # the same origin, without the game
            before = page.stored()
            page.store_entry(SAVE, garbage_entry(value_js, case))
            page.open(game)
            line = page.waits_for_line(r"kept as (/data/PlayerData\.json\.corrupt-\d+)", 20)
            kept[re.search(r"kept as (\S+)", line).group(1)] = held
            page.waits_for_line(r"CreatePlayerData", 20)
            page.wait("the game's first frame", lambda: (page.frames() or {}).get("first"), 20)
            page.shot(f"kept-aside-{case}")
            now = page.wait("a fresh save stored beside the kept one",
                            lambda: (lambda s: SAVE in s and all(k in s for k in kept) and s)(page.stored()), 10)
            json.loads(now[SAVE])  # a save the game can read again
            for name, text in kept.items():
                assert text in now[name], f"{case}: {name} holds {now[name]!r}, not {text!r}"
            # Everything else stays, appended to at most (the event and log files).
            for name, text in before.items():
                if name != SAVE:
                    assert (now.get(name) or "").startswith(text or ""), f"{case}: {name} was lost"
            print(f"web: {case}: {line.split('] ', 1)[-1]}")
        # The account itself is the backend's: a new WeChat login finds it again.
        page.waits_for_line(r"WeChatLogin: logged in as", 40)
        assert [u for u, _ in backend.accounts()] == [uid], backend.accounts()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    page_dir, backend_exe, shots = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3])
    shots.mkdir(parents=True, exist_ok=True)
    sizes = sum((page_dir / f"redslice.{s}.gz").stat().st_size for s in ("js", "wasm", "data"))
    sizes += (page_dir / "redslice.html").stat().st_size
    print(f"web: first visit downloads {sizes / 1e6:.2f} MB gzipped")
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="redslice-web-") as folder:
        for test in (test_menu_grant_and_reload, test_no_attestation_gives_a_tip,
                     test_rewarded_ad_overlay_pays_after_its_countdown, test_closed_ad_card_pays_nothing,
                     test_full_screen_ad_card_follows_the_saving_pot,
                     test_no_webassembly_gets_a_plain_page, test_failed_downloads_retry_with_a_tip,
                     test_an_unreadable_stored_save_is_kept_aside):
            sub = Path(folder) / test.__name__
            sub.mkdir()
            try:
                test(page_dir, backend_exe, shots, sub)
                passed += 1
                print(f"[  PASSED  ] {test.__name__}")
            except Exception as fault:  # a failed step: report it and run the others
                failed += 1
                print(f"[  FAILED  ] {test.__name__}: {fault}")
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
