#!/usr/bin/env python3
"""The editor killed after unsaved edits and its work recovered, as a user does it: on an Xvfb
display, driven through the keyboard and the mouse with xdotool.

1. Edit: type on the information page, import a preview picture, drag a guide.
2. Wait 3 seconds and kill -9 the editor.
3. Start it again and answer "恢复".
4. Save. The saved payload equals the one that Save writes after the same edits without a kill.

Usage: recovery_kill_test.py EDITOR TDSKN
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

TITLE = "澜石输入法 皮肤编辑器"
HEADER_SIZE = 656


def png(width, height, rgb):
    """A small opaque PNG of one colour."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def payload(path):
    """The header's name field and the inflated payload of a skin file."""
    with open(path, "rb") as f:
        data = f.read()
    name = data[48:48 + 64].decode("utf-16-le")  # the header's name: 32 UTF-16 units
    return name.split("\0")[0], zlib.decompress(data[HEADER_SIZE:])


class Display:
    """An Xvfb display of its own. It must not reset when its last client goes: the killed
    editor is its only client, and the reset refuses the next editor's connection."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as numbers:
            self.name = ":" + numbers.readline().strip()

    def close(self):
        self.server.terminate()
        self.server.wait()


class Session:
    def __init__(self, editor, display, home):
        self.editor = editor
        self.env = dict(os.environ)
        for variable in ("WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "XDG_SESSION_TYPE"):
            self.env.pop(variable, None)
        runtime = os.path.join(home, "run")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env.update({
            "DISPLAY": display.name, "QT_QPA_PLATFORM": "xcb", "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_STATE_HOME": os.path.join(home, "state"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "TANDEL_REGISTRY": os.path.join(home, "registry.ini"),
        })
        self.process = None

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *map(str, arguments)], env=self.env, check=True,
                              capture_output=True, text=True, timeout=20).stdout

    def windows(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + TITLE + "$"],
                               env=self.env, capture_output=True, text=True, timeout=20)
        return [int(w) for w in found.stdout.split()]

    def start(self, *arguments):
        self.process = subprocess.Popen([self.editor, *arguments], env=self.env,
                                        stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while not self.windows():
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise SystemExit("the editor's window did not appear")
            time.sleep(0.1)
        time.sleep(0.5)

    def geometry(self, window):
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def main_window(self):
        """The largest window with the editor's title: the main window, not a box over it."""
        return max(self.windows(), key=lambda w: self.geometry(w)[2] * self.geometry(w)[3])

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", 1)
        time.sleep(0.3)

    def keys(self, *keys):
        self.xdotool("key", "--delay", 50, *keys)
        time.sleep(0.3)

    def type(self, text):
        self.xdotool("type", "--delay", 30, text)
        time.sleep(0.3)

    def kill(self):
        self.process.kill()
        self.process.wait()


# Where the editor's controls are, from the main window's top left corner, at scale 1.
NAME_FIELD = (172, 91)
IMPORT_PREVIEW_1 = (169, 296)
HORIZONTAL_WINDOW_TAB = (155, 31)
INFORMATION_PAGE = (150, 700)  # below its controls
# The left stretch guide of the horizontal window's background, in the edit area.
STRETCH_GUIDE = (646, 686)


def edit(session, picture):
    """Types a name, imports a preview picture and drags a guide."""
    x, y, _, _ = session.geometry(session.main_window())
    session.click(x + NAME_FIELD[0], y + NAME_FIELD[1])
    session.keys("ctrl+a")
    session.type("recovered")
    session.click(x + IMPORT_PREVIEW_1[0], y + IMPORT_PREVIEW_1[1])
    time.sleep(1.0)  # the file dialog, its name field taking the keys
    session.type(picture)
    session.keys("Return")
    session.click(x + HORIZONTAL_WINDOW_TAB[0], y + HORIZONTAL_WINDOW_TAB[1])
    gx, gy = x + STRETCH_GUIDE[0], y + STRETCH_GUIDE[1]
    session.xdotool("mousemove", "--sync", gx, gy)
    session.xdotool("mousedown", 1)
    for step in range(1, 5):
        session.xdotool("mousemove", "--sync", gx + 3 * step, gy)
        time.sleep(0.05)
    session.xdotool("mouseup", 1)
    time.sleep(0.3)


def save(session):
    # Into the window first: a box that closed leaves no window with the keyboard.
    x, y, _, _ = session.geometry(session.main_window())
    session.click(x + INFORMATION_PAGE[0], y + INFORMATION_PAGE[1])
    session.keys("ctrl+s")
    time.sleep(1.0)
    session.keys("Return")  # the message that the skin was saved


def check(condition, message):
    if not condition:
        raise SystemExit("FAILED: " + message)


def main():
    editor, tdskn = sys.argv[1:3]
    home = tempfile.mkdtemp(prefix="recovery-kill-")
    display = Display()
    session = Session(editor, display, home)
    try:
        original = os.path.join(home, "original.tdskn")
        skin = os.path.join(home, "skin.tdskn")
        picture = os.path.join(home, "preview.png")
        subprocess.run([tdskn, "new", original, "--name", "水墨", "--author", "李白",
                        "--email", "libai@tang.com"], check=True, capture_output=True)
        with open(picture, "wb") as f:
            f.write(png(30, 20, (200, 40, 40)))
        recovery = os.path.join(home, "state", "tandel-skin-editor", "recovery")

        # What Save writes after the edits.
        shutil.copy(original, skin)
        session.start(skin)
        edit(session, picture)
        save(session)
        session.kill()
        expected_name, expected = payload(skin)
        check(expected_name == "recovered", "the reference save has the typed name")
        check(expected != payload(original)[1], "the edits changed the skin")

        # The same edits, then the kill.
        shutil.copy(original, skin)
        session.start(skin)
        edit(session, picture)
        time.sleep(3)
        # The copy is written at a low priority: a machine busy with other tests may take longer.
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and not (
                os.path.isdir(recovery) and
                any(f.endswith(".tdskn") for f in os.listdir(recovery))):
            time.sleep(0.2)
        session.kill()
        left = sorted(os.listdir(recovery))
        check(len(left) == 2 and left[0].endswith(".record") and left[1].endswith(".tdskn"),
              "a recovery copy and its record after the kill: %s" % left)

        # Started again: the question over the window, answered with its default, "恢复".
        session.start()
        deadline = time.monotonic() + 10
        while len(session.windows()) < 2 and time.monotonic() < deadline:
            time.sleep(0.1)
        check(len(session.windows()) == 2, "the question shows over the editor")
        session.keys("Return")
        time.sleep(1.0)
        save(session)
        name, saved = payload(skin)
        check(name == "recovered", "the recovered skin keeps the typed name, not %r" % name)
        check(saved == expected, "the saved payload equals the one Save wrote without the kill")
        check(not [f for f in os.listdir(recovery) if f.endswith(".tdskn")],
              "no recovery copy after the save")
        session.kill()
        print("recovered after kill -9: payload of %d bytes as saved without the kill" % len(saved))
    finally:
        if session.process is not None and session.process.poll() is None:
            session.kill()
        display.close()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
