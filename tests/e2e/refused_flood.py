"""A flood of refused connections against a display serving one allowed controller.

Run in the peer namespace: for SECONDS, connections from the refused SOURCES come one after another
as fast as two processes can make them, each reset by the display before it reads a byte; meanwhile
the allowed controller (ALLOWED), connected beforehand, asks for the status every 50 ms on the
control port and sends a caption every 250 ms on the feed port. Each status answer and each "OK"
must come, within two seconds however busy the machine is, and no refused connection may read
anything. How fast they come is a figure, printed beside its goal (100 ms), not a bound of the test:
bench/answer_times.sh measures it. Prints the figures; exits 1 when a bound is broken.

The flood is at least 500 connections for each of its seconds: on a machine busy with other work
the flooders, at their low priority, make them more slowly, and the flood goes on until they have
(for at most half a minute more), so that what is measured is always the display under that flood.

On a venue network the attackers have processors of their own; here they share the display's, so
they run at a lower priority than the display and the controller: they take the time the display
leaves, and what is measured is the display's answer, not the scheduler's choice between them.

usage: refused_flood.py DISPLAY_ADDRESS FEED CONTROL ALLOWED SECONDS SOURCE...
"""
import multiprocessing
import os
import socket
import sys
import time

from e2e_support import StatusConnection, caption_document

LIMIT = 2
GOAL = 0.1
address, feed, control, allowed, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], float(sys.argv[5])
sources = sys.argv[6:]
deadline = time.monotonic() + seconds
least = int(500 * seconds)
latest = deadline + 30
figures = {"refused": 0, "read by refused": 0, "status answers": 0, "captions": 0, "slowest ms": 0.0, "over goal": 0, "late": 0}


def count(name, amount=1):
    figures[name] += amount


def timed(name, started):
    elapsed = time.monotonic() - started
    figures[name] += 1
    figures["slowest ms"] = max(figures["slowest ms"], round(elapsed * 1000, 1))
    if elapsed > GOAL:
        figures["over goal"] += 1
    if elapsed > LIMIT:
        figures["late"] += 1


def flooding(made):
    now = time.monotonic()
    return now < deadline or (made.value < least and now < latest)


def flood(offset, made, results):
    os.nice(10)
    n = offset
    refused = read_by_refused = 0
    while flooding(made):
        connection = socket.socket()
        connection.bind((sources[n % len(sources)], 0))
        n += 1
        try:
            connection.connect((address, feed if n % 2 else control))
            connection.settimeout(1)
            read_by_refused += len(connection.recv(4096))
        except OSError:
            pass
        finally:
            connection.close()
        refused += 1
        with made.get_lock():
            made.value += 1
    results.put((refused, read_by_refused))


def read_until(connection, ending):
    received = b""
    while not received.endswith(ending):
        chunk = connection.recv(4096)
        if not chunk:
            raise ConnectionError("closed")
        received += chunk
    return received


def controller():
    status = StatusConnection(control, host=address, source=allowed, timeout=LIMIT + 3)
    captions = socket.create_connection((address, feed), timeout=LIMIT + 3, source_address=(allowed, 0))
    read_until(captions, b"\r\n")  # the greeting
    n = 0
    while flooding(made):
        started = time.monotonic()
        status.query()
        timed("status answers", started)
        if n % 5 == 0:
            started = time.monotonic()
            captions.sendall(caption_document(f"Flood {n}"))
            read_until(captions, b"OK")
            timed("captions", started)
        n += 1
        time.sleep(0.05)


results = multiprocessing.Queue()
made = multiprocessing.Value("i", 0)
flooders = [multiprocessing.Process(target=flood, args=(k, made, results)) for k in range(2)]
for flooder in flooders:
    flooder.start()
controller()
for _ in flooders:
    refused, read_by_refused = results.get()
    count("refused", refused)
    count("read by refused", read_by_refused)
for flooder in flooders:
    flooder.join()
print(", ".join(f"{name} {value}" for name, value in figures.items()))
if figures["late"] or figures["read by refused"] or figures["status answers"] == 0 or figures["refused"] < least:
    sys.exit(1)
