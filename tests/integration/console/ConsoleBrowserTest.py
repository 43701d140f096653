#!/usr/bin/python3
"""The operator console in a real browser (headless Chromium through Selenium), against the
real backend executable on a free loopback port, with an account made by a headless session
of the real game (--autoplay). Screenshots of every page go to SHOT_DIR.

With REDSLICE_TEST_POSTGRES (the state file of the suite's PostgreSQL cluster, "DIR PORT")
the backend runs on a fresh database of that cluster instead of an SQLite file.

usage: ConsoleBrowserTest.py BACKEND_EXE GAME_EXE SHOT_DIR
"""
import base64
import glob
import hashlib
import hmac
import json
import os
import secrets
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.common.exceptions import TimeoutException, WebDriverException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

HOSTILE_NICK = '<script>window.pwned=1</script><img src=x onerror="window.pwned=2">'
SUSPENDED_TIP = "账号已被冻结，如有疑问请联系客服"


def fail(message):
    raise AssertionError(message)


def check(condition, message):
    if not condition:
        fail(message)
    print(f"console: ok: {message}")


class Storage:
    """Where the backend keeps its tables: an SQLite file, or a fresh PostgreSQL database."""

    def __init__(self, folder):
        self.key = os.path.join(folder, "backend.db.key")
        state = os.environ.get("REDSLICE_TEST_POSTGRES")
        self.server = None
        if not state:
            self.target = os.path.join(folder, "backend.db")
            return
        port = open(state).read().split()[1]
        self.server = f"postgresql://redslice@127.0.0.1:{port}/"
        self.name = "console_" + secrets.token_hex(4)
        self.psql("postgres", f'CREATE DATABASE "{self.name}" TEMPLATE template0')
        self.target = self.server + self.name

    def args(self):
        return ["--db", self.target, "--key", self.key]

    def psql(self, database, sql, **variables):
        tool = (sorted(glob.glob("/usr/lib/postgresql/*/bin/psql")) or ["psql"])[-1]
        command = [tool, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", self.server + database]
        for name, value in variables.items():
            command += ["-v", f"{name}={value}"]
        # Read from stdin, so that psql puts the variables in as quoted literals.
        subprocess.run(command, input=sql.encode(), check=True, stdout=subprocess.DEVNULL)

    def set_nick(self, uid, nick):
        if not self.server:
            with sqlite3.connect(self.target, timeout=10) as db:
                db.execute("UPDATE accounts SET nick_name = ? WHERE uid = ?", (nick, uid))
            return
        self.psql(self.name, "UPDATE accounts SET nick_name = :'nick' WHERE uid = :'uid'",
                  nick=nick, uid=uid)

    def drop(self):
        if self.server:
            self.psql("postgres", f'DROP DATABASE IF EXISTS "{self.name}" WITH (FORCE)')


class Backend:
    """The backend executable on a free loopback port, stopped with SIGTERM."""

    def __init__(self, exe, folder, storage, *extra):
        self.exe = exe
        self.storage = storage
        self.out = open(os.path.join(folder, "backend.out"), "w+")
        self.process = subprocess.Popen(
            [exe, "--host", "127.0.0.1", "--port", "0", *storage.args(), *extra],
            stdout=self.out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.url = None
        self.password = None
        for _ in range(200):
            self.out.seek(0)
            for line in self.out.read().splitlines():
                if line.startswith("redslice-backend listening on "):
                    self.url = line.split()[3]
                if "console operator 'admin' password: " in line:
                    self.password = line.split("password: ")[1].split()[0]
            if self.url and (self.password or "--no-admin" in extra):
                return
            time.sleep(0.05)
        self.process.kill()
        self.process.wait()
        self.out.seek(0)
        fail("the backend did not start: " + self.out.read())

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        check(self.process.wait(timeout=30) == 0, "the backend stops cleanly")

    def post(self, path, body, signer=None):
        """One protocol request; `signer` adds the fresh risk token the game sends in the
        X-Risk-Token header of every request."""
        headers = {"Content-Type": "application/json"}
        if signer:
            headers["X-Risk-Token"] = signer.sign("risk")
        request = urllib.request.Request(self.url + path, data=json.dumps(body).encode(),
                                         headers=headers)
        with urllib.request.urlopen(request, timeout=10) as reply:
            return json.loads(reply.read())


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


def raw(url, data=None, cookie=None):
    """(status, headers, body) of one request, redirects not followed."""
    headers = {"Cookie": cookie} if cookie else {}
    request = urllib.request.Request(url, data=data, headers=headers)
    try:
        with urllib.request.build_opener(NoRedirect).open(request, timeout=10) as reply:
            return reply.status, reply.headers, reply.read().decode()
    except urllib.error.HTTPError as error:
        return error.code, error.headers, error.read().decode()


class Signer:
    """Signs codes and risk tokens for one device, as the desktop native layer does."""

    def __init__(self, key_file, device):
        self.key = bytes.fromhex(open(key_file).read().strip())
        self.device = device

    @staticmethod
    def b64(data):
        return base64.urlsafe_b64encode(data).rstrip(b"=").decode()

    def sign(self, kind, view=None):
        payload = {"kind": kind, "device": self.device, "issuedAt": int(time.time() * 1000),
                   "nonce": secrets.token_hex(16)}
        if view:
            payload["adView"] = {"unit": view, "view": secrets.token_hex(8)}
        body = self.b64(json.dumps(payload).encode())
        mac = hmac.new(self.key, body.encode(), hashlib.sha256).digest()
        return body + "." + self.b64(mac)


def message(reply):
    return reply["message"]


def run_game(game_exe, folder, backend, key_file):
    data = os.path.join(folder, "game")
    os.makedirs(data)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    # It plays until it has logged in, then ends as a player closes it (SIGTERM: the game quits,
    # saving): the login comes in wall time however fast the frames run, and the frame budget
    # only bounds a session that never gets there.
    game = subprocess.Popen(
        [game_exe, "--headless", "--draw-all", "--frames", "2000000", "--scale", "0.25",
         "--data-dir", data, "--backend", backend.url, "--risk-key", key_file, "--autoplay"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    log = os.path.join(data, "redslice.log")
    deadline = time.monotonic() + 120
    while game.poll() is None and time.monotonic() < deadline:
        if os.path.exists(log) and "WeChatLogin: logged in" in open(log, errors="replace").read():
            break
        time.sleep(0.05)
    if game.poll() is None:
        game.send_signal(signal.SIGTERM)
    check(game.wait(timeout=60) == 0, "the headless game session ended cleanly")
    save = json.load(open(os.path.join(data, "PlayerData.json")))
    login = json.loads(save["CoreData"]["LoginManager"])
    uid = login.get("m_UserID", 0)
    check(uid > 0, f"the game logged in and kept its uid")
    return uid, open(os.path.join(data, "device.id")).read().strip()


def browser(folder):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1280,1000",
                 f"--user-data-dir={os.path.join(folder, 'chromium')}"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to run as root otherwise
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class Console:
    def __init__(self, driver, backend, shots):
        self.driver = driver
        self.backend = backend
        self.shots = shots

    def open(self, path):
        self.driver.get(self.backend.url.rstrip("/") + path)

    def shot(self, name):
        path = os.path.join(self.shots, f"console-{name}.png")
        self.driver.save_screenshot(path)
        print(f"console: screenshot {path}")

    def text(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector).text

    def shows(self, selector, fragment):
        """Whether `selector` comes to contain `fragment` within 10 s (a click's page loads)."""
        def found(driver):
            try:
                elements = driver.find_elements(By.CSS_SELECTOR, selector)
                return bool(elements) and fragment in elements[0].text
            except WebDriverException:
                # An element of the page being left goes stale while it is read: look again.
                return False
        try:
            WebDriverWait(self.driver, 10, poll_frequency=0.05).until(found)
            return True
        except TimeoutException:
            return False

    def log_in(self, password, name="admin"):
        self.open("/admin/login")
        field = self.driver.find_element(By.NAME, "name")
        field.clear()
        field.send_keys(name)
        self.driver.find_element(By.NAME, "password").send_keys(password)
        self.driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()

    def cookie(self):
        return "; ".join(f"{c['name']}={c['value']}" for c in self.driver.get_cookies())


def make_money_and_withdrawals(backend, signer, uid):
    """A newcomer red packet and package, then one red and one gold withdrawal, both held."""
    message(backend.post("fruit/user/getReward",
                         {"uid": uid, "type": 5, "blackBox": signer.sign("risk", "reward-unit")}))
    message(backend.post("fruit/user/newcomerPackage", {"uid": uid}, signer))
    before = message(backend.post("fruit/user/getUserMessage",
                                  {"uid": uid, "blackBox": signer.sign("risk")}))["data"]
    red = backend.post("fruit/withdrawDeposit/returnMoney",
                       {"uid": uid, "returnMoneyId": 1, "type": 1}, signer)
    gold = backend.post("fruit/withdrawDeposit/returnMoney",
                        {"uid": uid, "returnMoneyId": 2, "type": 2}, signer)
    check(red["mid"] == 9 and gold["mid"] == 9, f"two withdrawals requested: {red} {gold}")
    check(not message(red)["data"]["returnMoneyStatus"], "the red withdrawal is held for review")
    return before


def refusals(backend, signer, uid, folder):
    """A foreign device's token and a forged one on the game's account: two refusal rows."""
    foreign = backend.post("fruit/user/getReward",
                           {"uid": uid, "type": 2, "blackBox": signer.sign("risk")})
    check(message(foreign)["code"] == 403, "a foreign device's grant is refused")
    forged = backend.post("fruit/user/getReward", {"uid": uid, "type": 2, "blackBox": "forged.token"})
    check(message(forged)["code"] == 401, "a forged token is refused")


def hostile_account(backend, key_file):
    signer = Signer(key_file, "hostile-device-" + secrets.token_hex(4))
    login = backend.post("fruit/user/login", {"code": signer.sign("wechat"),
                                              "blackBox": signer.sign("risk")})
    uid = message(login)["data"]["uid"]
    backend.storage.set_nick(uid, HOSTILE_NICK)
    return uid, signer


def main():
    backend_exe, game_exe, shots = sys.argv[1:4]
    os.makedirs(shots, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="redslice-console.")
    rules = os.path.join(folder, "rules.json")
    json.dump({"instantWithdrawBelow": 0}, open(rules, "w"))  # every withdrawal is reviewed
    storage = Storage(folder)
    backend = Backend(backend_exe, folder, storage, "--rules", rules, "--metrics", "loopback")
    driver = None
    try:
        key_file = storage.key
        uid, device = run_game(game_exe, folder, backend, key_file)
        game = Signer(key_file, device)
        before = make_money_and_withdrawals(backend, game, uid)
        hostile_uid, hostile = hostile_account(backend, key_file)
        refusals(backend, hostile, uid, folder)

        check(raw(backend.url + "admin/account?uid=%d" % uid)[0] == 303,
              "a page without a session is refused (sent to the login page)")
        status, _, body = raw(backend.url + "admin/account?uid=%d" % uid)
        check(str(uid) not in body, "nothing of the account is shown without a session")

        driver = browser(folder)
        console = Console(driver, backend, shots)
        console.open("/admin/accounts")
        check(driver.current_url.endswith("/admin/login"), "the browser is sent to the login page")
        console.log_in("not-the-password")
        check(console.shows("#error", "Wrong operator name or password"), "a wrong password is refused")
        console.shot("login-refused")
        console.log_in(backend.password)
        check(console.shows("h1", "Dashboard"), "the printed first-run password logs in")
        check(driver.find_elements(By.CSS_SELECTOR, "svg.chart rect.grants"), "the chart is drawn")
        check("2 pending" in console.text("#pending-count"), "the dashboard counts two pending")
        console.shot("dashboard")

        console.open("/admin/accounts")
        box = driver.find_element(By.NAME, "q")
        box.send_keys(str(uid))
        box.submit()
        check(console.shows("#results", str(uid)), "the game's account is found by its uid")
        console.shot("accounts")
        driver.find_element(By.LINK_TEXT, str(uid)).click()
        check(console.shows("#uid", str(uid)), "its account page opens")
        check(device in console.text("body"), "the account page shows its device")
        console.shot("account")

        console.open("/admin/withdrawals")
        console.shot("withdrawals")
        rows = driver.find_elements(By.CSS_SELECTOR, "#pending input[name=id]")
        check(len(rows) == 2, "both withdrawals wait for review")
        red_id, gold_id = sorted(int(r.get_attribute("value")) for r in rows)
        driver.find_element(By.ID, f"pick-{gold_id}").click()
        check(console.text("#picked") == "1", "the script counts the ticked rows")
        driver.find_element(By.ID, "approve").click()
        check(console.shows("#notice", "Approved 1"), "one withdrawal approved")
        driver.find_element(By.ID, f"pick-{red_id}").click()
        driver.find_element(By.ID, "reject").click()
        check(console.shows("#notice", "Rejected 1"), "the other rejected")
        console.shot("withdrawals-decided")

        records = message(backend.post("fruit/withdrawDeposit/query", {"uid": uid}, game))["data"]
        check(sorted(r["status"] for r in records) == [False, True],
              f"the game's record request reports one paid, one not: {records}")
        after = message(backend.post("fruit/user/getUserMessage",
                                     {"uid": uid, "blackBox": game.sign("risk")}))["data"]
        check(after["redPacket"] == before["redPacket"], "the rejected red withdrawal gave it back")
        check(after["goldIngot"] == before["goldIngot"] - 3000, "the approved gold one stays paid")

        console.open(f"/admin/account?uid={uid}")
        ledger = console.text("#ledger")
        check("withdrawApproved" in ledger and "withdrawRefund" in ledger and "admin" in ledger,
              "each decision is a ledger row naming the operator")
        driver.find_element(By.CSS_SELECTOR, "form[action='/admin/suspend'] button").click()
        check(console.shows("#state", "suspended"), "the account is suspended")
        console.shot("account-suspended")
        grant = message(backend.post("fruit/user/getReward",
                                     {"uid": uid, "type": 2, "blackBox": game.sign("risk")}))
        withdraw = message(backend.post("fruit/withdrawDeposit/returnMoney",
                                        {"uid": uid, "returnMoneyId": 2, "type": 2}, game))
        check(grant.get("msg") == SUSPENDED_TIP and withdraw.get("msg") == SUSPENDED_TIP,
              "a suspended account's grants and withdrawals are refused with a tip")

        console.open("/admin/flagged")
        flagged = console.text("#flagged-accounts")
        check(str(uid) in flagged and "device" in flagged and "suspended" in flagged,
              "the foreign device and the suspended account's refusals are flagged")
        console.shot("flagged")

        console.open("/admin/accounts?q=script")
        check(console.text("#results .nick") == HOSTILE_NICK, "a hostile nickname is shown as text")
        check(driver.execute_script("return window.pwned === undefined"), "and never runs")
        console.shot("hostile-nickname")

        form = urllib.parse.urlencode({"uid": hostile_uid, "suspend": 1}).encode()
        status = raw(backend.url + "admin/suspend", form, console.cookie())[0]
        check(status == 403, "a form without its CSRF token is refused")
        forged = urllib.parse.urlencode({"uid": hostile_uid, "suspend": 1, "csrf": "0" * 64}).encode()
        check(raw(backend.url + "admin/suspend", forged, console.cookie())[0] == 403,
              "a form with a wrong CSRF token is refused")
        console.open(f"/admin/account?uid={hostile_uid}")
        check(console.text("#state") == "active", "and nothing was changed")

        status, headers, page = raw(backend.url + "metrics")
        check(status == 200 and "redslice_grants_total" in page, "the metrics page answers")
        lint = subprocess.run(["promtool", "check", "metrics"], input=page.encode(),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        check(lint.returncode == 0, f"promtool accepts the metrics: {lint.stdout.decode()}")

        cli = [backend_exe, *storage.args()]
        changed = subprocess.run(cli + ["admin-password"], input=b"a new secret\n",
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        check(changed.returncode == 0, "admin-password sets a password from stdin")
        check(subprocess.run(cli + ["unsuspend", str(uid)]).returncode == 0, "unsuspend works")
        driver.find_element(By.CSS_SELECTOR, "form.logout button").click()
        check(console.shows("h1", "Redslice console"), "logging out leads to the login page")
        console.log_in("a new secret")
        check(console.shows("h1", "Dashboard"), "the new password logs in")
        console.open(f"/admin/account?uid={uid}")
        check(console.text("#state") == "active", "the command line's unsuspend shows")
    finally:
        if driver:
            driver.quit()
        backend.stop()
        storage.drop()
        shutil.rmtree(folder, ignore_errors=True)

    plain = tempfile.mkdtemp(prefix="redslice-console-off.")
    bare = Storage(plain)
    try:
        off = Backend(backend_exe, plain, bare, "--no-admin")
        check(raw(off.url + "admin/login")[0] == 404, "--no-admin serves no console")
        off.stop()
    finally:
        bare.drop()
        shutil.rmtree(plain, ignore_errors=True)
    print("console: all checks passed")


if __name__ == "__main__":
    main()
