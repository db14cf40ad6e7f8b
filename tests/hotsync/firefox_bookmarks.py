#!/usr/bin/env python3
"""Passes a bookmark file through a real Firefox: imports it, replacing every bookmark of a new
profile, and exports the bookmarks again, with Firefox's own BookmarkHTMLUtils. Firefox runs
headless in a temporary profile (its home too), driven through Marionette, its length-prefixed
JSON on a socket on 127.0.0.1.

  firefox_bookmarks.py IN.html OUT.html

Exit status: 0 done; 77 Firefox cannot be started here (not installed, or no Marionette port in
time), said on stderr; 1 Firefox started but failed.
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

CANNOT_START = 77
START_SECONDS = 60
REPLY_SECONDS = 60

PREFERENCES = {
    "marionette.port": 0,  # any free port, written to MarionetteActivePort
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.page": 0,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
}

IMPORT_AND_EXPORT = """
const [source, target, done] = arguments;
const { BookmarkHTMLUtils } = ChromeUtils.importESModule(
  "resource://gre/modules/BookmarkHTMLUtils.sys.mjs");
(async () => {
  await BookmarkHTMLUtils.importFromFile(source, { replace: true });
  await BookmarkHTMLUtils.exportToFile(target);
})().then(() => done("ok"), error => done("failed: " + error));
"""


class Marionette:
    """One connection: each message is its length in decimal, ":" and that much JSON."""

    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=REPLY_SECONDS)
        self.input = self.socket.makefile("rb")
        self.last_id = 0
        self.receive()  # the server's greeting

    def receive(self):
        length = b""
        while not length.endswith(b":"):
            byte = self.input.read(1)
            if not byte:
                raise RuntimeError("Marionette closed the connection")
            length += byte
        return json.loads(self.input.read(int(length[:-1])))

    def command(self, name, parameters):
        self.last_id += 1
        message = json.dumps([0, self.last_id, name, parameters]).encode()
        self.socket.sendall(str(len(message)).encode() + b":" + message)
        _, _, error, result = self.receive()
        if error:
            raise RuntimeError(name + ": " + error.get("message", str(error)))
        return result


def wait_for_port(profile, firefox):
    deadline = time.monotonic() + START_SECONDS
    port_file = os.path.join(profile, "MarionetteActivePort")
    while time.monotonic() < deadline and firefox.poll() is None:
        try:
            with open(port_file) as file:
                return int(file.read())
        except (OSError, ValueError):
            time.sleep(0.05)
    return None


def main():
    source, target = (os.path.abspath(path) for path in sys.argv[1:3])
    program = shutil.which("firefox-esr") or shutil.which("firefox")
    if program is None:
        print("firefox-esr is not installed", file=sys.stderr)
        return CANNOT_START
    profile = tempfile.mkdtemp(prefix="webtray-firefox-")
    try:
        with open(os.path.join(profile, "user.js"), "w") as file:
            for name, value in PREFERENCES.items():
                file.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        environment = dict(os.environ, HOME=profile, XDG_CACHE_HOME=profile,
                           XDG_CONFIG_HOME=profile, MOZ_HEADLESS="1")
        log = open(os.path.join(profile, "firefox.log"), "w")
        # Chrome code needs -remote-allow-system-access since Firefox 138.
        firefox = subprocess.Popen(
            [program, "--headless", "--no-remote", "--marionette", "--remote-allow-system-access",
             "--profile", profile],
            env=environment, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        try:
            port = wait_for_port(profile, firefox)
            if port is None:
                print("Firefox gave no Marionette port within %d s" % START_SECONDS,
                      file=sys.stderr)
                return CANNOT_START
            marionette = Marionette(port)
            session = marionette.command("WebDriver:NewSession", {"capabilities": {}})
            print("Firefox " + session["capabilities"]["browserVersion"])
            marionette.command("Marionette:SetContext", {"value": "chrome"})
            result = marionette.command("WebDriver:ExecuteAsyncScript",
                                        {"script": IMPORT_AND_EXPORT, "args": [source, target]})
            marionette.command("Marionette:Quit", {"flags": ["eForceQuit"]})
            firefox.wait(timeout=REPLY_SECONDS)
            if result.get("value") != "ok":
                print("Firefox: %s" % result.get("value"), file=sys.stderr)
                return 1
            return 0
        except (OSError, RuntimeError, subprocess.TimeoutExpired) as error:
            print("Firefox: %s" % error, file=sys.stderr)
            return 1
        finally:
            if firefox.poll() is None:
                firefox.kill()
                firefox.wait()
            log.close()
    finally:
        shutil.rmtree(profile, ignore_errors=True)


sys.exit(main())
