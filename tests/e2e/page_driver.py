#!/usr/bin/env python3
"""Headless Chromium kept open on one page, driven over its DevTools pipe (no port is opened), so that
a test can act on the display while the page keeps watching it.

    page_driver.py URL PROFILE_DIR LOG_FILE

Loads URL, then reads commands on standard input, one a line, and answers each with one line:
    eval EXPRESSION    the expression's value, as JSON
    shot FILE          saves the page as shown (the viewport, PNG) to FILE; answers "saved"
    quit               closes Chromium
"""
import base64
import fcntl
import json
import os
import signal
import subprocess
import sys


class Browser:
    def __init__(self, url, profile, log):
        # Chromium reads commands on its descriptor 3 and writes answers on 4, each ending in a NUL.
        # Every end is closed on exec, and above 10, so that putting two at 3 and 4 in the child
        # clobbers none of them.
        ends = []
        for fd in os.pipe() + os.pipe():
            ends.append(fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10))
            os.close(fd)
        to_browser, self.commands, self.answers, from_browser = ends

        def place_ends():
            os.dup2(to_browser, 3)
            os.dup2(from_browser, 4)

        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--force-device-scale-factor=1", "--window-size=1280,800", "--remote-debugging-pipe",
             f"--user-data-dir={profile}", "about:blank"],
            close_fds=False, preexec_fn=place_ends, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        os.close(to_browser)
        os.close(from_browser)
        self.next_id = 0
        self.buffer = b""
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t["targetId"] for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page, flatten=True)["sessionId"]
        self.call("Page.enable", session=True)
        self.call("Page.navigate", session=True, url=url)

    def call(self, method, session=False, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.buffer:
                chunk = os.read(self.answers, 1 << 20)
                if not chunk:
                    raise RuntimeError("chromium closed its pipe")
                self.buffer += chunk
            text, self.buffer = self.buffer.split(b"\0", 1)
            answer = json.loads(text)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", session=True, expression=expression, returnByValue=True)
        return result["result"].get("value")

    def shot(self, path):
        data = self.call("Page.captureScreenshot", session=True, format="png")["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close")
        except RuntimeError:
            pass
        self.process.wait(timeout=20)


def main():
    url, profile, log_path = sys.argv[1:4]
    with open(log_path, "ab") as log:
        browser = Browser(url, profile, log)
        # Ended by the test: Chromium goes too.
        signal.signal(signal.SIGTERM, lambda *_: (browser.process.kill(), sys.exit(1)))
        for line in sys.stdin:
            command, _, argument = line.rstrip("\n").partition(" ")
            if command == "eval":
                print(json.dumps(browser.evaluate(argument)), flush=True)
            elif command == "shot":
                browser.shot(argument)
                print("saved", flush=True)
            elif command == "quit":
                break
        browser.close()


if __name__ == "__main__":
    main()
