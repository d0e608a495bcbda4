"""What the end-to-end tests and the benchmarks written in Python share when they talk to a display.

The display itself is started by e2e_support.sh, in a network namespace of its own and on the test's
own ports; the Python scripts are given its process id and ports. This module makes the caption
documents they send, asks the status on the control port, and reads the display's own figures
(resident memory, processor time, file descriptors) from /proc. The benchmarks import it with
tests/e2e on their path.
"""

import asyncio
import os
import socket
import struct
import threading

# The status query on the control port, and the number of lines its reply has.
STATUS_QUERY = b"\x0b?0"
STATUS_LINES = 7


def escape(text):
    """TEXT as an attribute value of a caption document."""
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def caption_document(text, *, colour=None, background=None, size=None, effect="Instant", speed="Fast",
                     padding=0):
    """A caption document showing TEXT (escaped here) from an English column, as UTF-16 LE bytes as
    the feed port takes it. Attributes left as None are left out, so the display's defaults apply;
    PADDING adds a comment of that many characters, for documents of a given size."""
    font = "".join(f' {name}="{value}"' for name, value in
                   (("Colour", colour), ("BackColour", background), ("Size", size)) if value is not None)
    xml = (f'<Surtitles><Cue><Captions Stream0="{escape(text)}" StrName0="English"/><Language Name="English"/>'
           + (f"<Font{font}/>" if font else "")
           + f'<Effects InEffect="{effect}" Speed="{speed}"/></Cue>'
           + ("<!--" + "p" * padding + "-->" if padding else "")
           + "</Surtitles>")
    return xml.encode("utf-16-le")


def bmp(width, height, seed):
    """A 24-bit BMP picture of a pattern that depends on SEED, for picture captions."""
    stride = (width * 3 + 3) & ~3
    row = bytes((seed + x) & 0xFF for x in range(stride))
    pixels = b"".join(row[y % 17:] + row[: y % 17] for y in range(height))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def status_reply(lines):
    """The status reply's lines as a dictionary of its names and values."""
    return dict(line.split("=", 1) for line in (line.decode("latin-1").strip() for line in lines) if "=" in line)


async def read_greeting(reader, seconds=10):
    await asyncio.wait_for(reader.readline(), seconds)


async def query_status(reader, writer, seconds=5):
    """The status, asked on an asyncio connection to the control port whose greeting was read."""
    writer.write(STATUS_QUERY)
    await writer.drain()
    return status_reply([await asyncio.wait_for(reader.readline(), seconds) for _ in range(STATUS_LINES)])


class StatusConnection:
    """A controller's connection to the control port that asks for the status."""

    def __init__(self, port, host="127.0.0.1", source=None, timeout=10):
        self.connection = socket.create_connection((host, port), timeout=timeout,
                                                   source_address=(source, 0) if source else None)
        self.replies = self.connection.makefile("rb")
        self.replies.readline()  # the greeting

    def query(self):
        self.connection.sendall(STATUS_QUERY)
        return status_reply([self.replies.readline() for _ in range(STATUS_LINES)])

    def close(self):
        self.replies.close()
        self.connection.close()


def resident_mib(pid, names=("VmRSS",)):
    """The display's memory figures of /proc/PID/status (VmRSS, VmHWM, RssAnon, RssFile...) in MiB."""
    figures = {}
    with open(f"/proc/{pid}/status") as lines:
        for entry in lines:
            name, _, value = entry.partition(":")
            if name in names:
                figures[name] = int(value.split()[0]) / 1024
    return figures


def cpu_seconds(pid):
    """The processor time the display has used, user and system, of all its threads."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def descriptors(pid):
    """The display's open file descriptors, and its limit."""
    with open(f"/proc/{pid}/limits") as limits:
        limit = next(int(line.split()[3]) for line in limits if line.startswith("Max open files"))
    return len(os.listdir(f"/proc/{pid}/fd")), limit


class Display:
    """A running display as a show's controller sees it: a connection to each port, whose replies
    ("OK" and the like) are read and dropped as they come, and one more that asks for the status."""

    def __init__(self, pid, feed_port, control_port):
        self.pid = pid
        self.feed = socket.create_connection(("127.0.0.1", feed_port), timeout=10)
        self.feed.makefile("rb").readline()  # the greeting
        self.control = socket.create_connection(("127.0.0.1", control_port), timeout=10)
        self.control.makefile("rb").readline()
        self.status_connection = StatusConnection(control_port)
        for connection in (self.feed, self.control):
            connection.settimeout(None)
            threading.Thread(target=self.drain, args=(connection,), daemon=True).start()

    @staticmethod
    def drain(connection):
        while connection.recv(65536):
            pass

    def status(self):
        return self.status_connection.query()

    def brush(self):
        """The background colour of the caption shown now, as the status names it."""
        return self.status().get("DisplayBrushColor")
