#!/usr/bin/env python3
"""A headless browser kept open on one page, so that a test can act on the display while the page keeps
watching it: Chromium driven over its DevTools pipe (no port is opened), or Firefox over WebDriver
BiDi on a loopback port (Debian's python3-websockets, with Debian's own /usr/bin/python3).

    page_driver.py URL PROFILE_DIR LOG_FILE [firefox PORT]

Loads URL, then reads commands on standard input, one a line, and answers each with one line:
    eval EXPRESSION    the expression's value, as JSON
    shot FILE          saves the page as shown (the viewport, PNG) to FILE; answers "saved"
    quit               closes Chromium
"""
import base64
import contextlib
import fcntl
import json
import os
import signal
import subprocess
import sys


@contextlib.contextmanager
def ended_on_failure(process):
    """A browser that cannot be driven is not left running."""
    try:
        yield
    except BaseException:
        process.kill()
        process.wait()
        raise


class Chromium:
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
        with ended_on_failure(self.process):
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


class Firefox:
    def __init__(self, url, profile, log, port):
        import asyncio
        import websockets  # Debian's python3-websockets: only Firefox needs it
        os.makedirs(profile, exist_ok=True)
        with open(os.path.join(profile, "user.js"), "w") as prefs:
            # Nothing from elsewhere: no updates, telemetry, first-run pages or remote settings.
            for name, value in [("app.update.enabled", "false"), ("toolkit.telemetry.reportingpolicy.firstRun", "false"),
                                ("datareporting.policy.dataSubmissionEnabled", "false"),
                                ("browser.shell.checkDefaultBrowser", "false"),
                                ("browser.startup.homepage_override.mstone", '"ignore"'),
                                ("network.captive-portal-service.enabled", "false")]:
                prefs.write(f"user_pref({json.dumps(name)}, {value});\n")
        self.process = subprocess.Popen(
            ["firefox-esr", "--headless", "--no-remote", "--profile", profile, f"--remote-debugging-port={port}",
             "about:blank"], stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.loop = asyncio.new_event_loop()
        asyncio.set_event_loop(self.loop)
        self.next_id = 0
        with ended_on_failure(self.process):
            for _ in range(300):
                try:
                    self.socket = self.loop.run_until_complete(
                        websockets.connect(f"ws://127.0.0.1:{port}/session", max_size=None))
                    break
                except OSError:
                    self.loop.run_until_complete(asyncio.sleep(0.1))
            else:
                raise RuntimeError("firefox did not open its remote port")
            self.call("session.new", capabilities={})
            self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
            self.call("browsingContext.setViewport", context=self.context,
                      viewport={"width": 1280, "height": 800}, devicePixelRatio=1)
            self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def call(self, method, **params):
        self.next_id += 1
        return self.loop.run_until_complete(self._call(self.next_id, method, params))

    async def _call(self, number, method, params):
        await self.socket.send(json.dumps({"id": number, "method": method, "params": params}))
        while True:
            answer = json.loads(await self.socket.recv())
            if answer.get("id") == number:
                if answer.get("type") == "error" or "error" in answer and "result" not in answer:
                    raise RuntimeError(f"{method}: {answer.get('error')}: {answer.get('message')}")
                return answer["result"]

    def evaluate(self, expression):
        result = self.call("script.evaluate", expression=expression, target={"context": self.context},
                           awaitPromise=False)
        return result["result"].get("value")

    def shot(self, path):
        data = self.call("browsingContext.captureScreenshot", context=self.context)["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("browser.close")
        except Exception:  # the connection may go before the answer comes
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()


def main():
    url, profile, log_path = sys.argv[1:4]
    with open(log_path, "ab") as log:
        if sys.argv[4:5] == ["firefox"]:
            browser = Firefox(url, profile, log, int(sys.argv[5]))
        else:
            browser = Chromium(url, profile, log)
        # Ended by the test: the browser goes too.
        signal.signal(signal.SIGTERM, lambda *_: (browser.process.kill(), sys.exit(1)))
        try:
            for line in sys.stdin:
                command, _, argument = line.rstrip("\n").partition(" ")
                if command == "eval":
                    print(json.dumps(browser.evaluate(argument)), flush=True)
                elif command == "shot":
                    browser.shot(argument)
                    print("saved", flush=True)
                elif command == "quit":
                    break
        finally:
            browser.close()


if __name__ == "__main__":
    main()
