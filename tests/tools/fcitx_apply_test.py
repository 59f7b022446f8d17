#!/usr/bin/env python3
"""A skin applied to a real Fcitx 5 while it runs: the next candidate window wears the skin.

On an Xvfb display of its own with a D-Bus session bus of its own:
1. With the bus but no Fcitx 5, tdskn apply-fcitx5 installs and selects the theme and says it
   takes effect at the next start. With a program that holds Fcitx 5's bus name but has no
   controller, it says the reload failed, and fails.
2. Fcitx 5 starts with its default theme; pinyin typed into a GTK text field opens its
   candidate window, which shows none of the skin's window colour.
3. tdskn apply-fcitx5 says the running Fcitx 5 reloaded the theme; the next candidate window
   is painted in the skin's colour.
4. The skin changed and applied again under the same name: the window takes the new colour.

Exits with 77 (skipped) when Fcitx 5 is not installed.

Usage: fcitx_apply_test.py TDSKN PAINT_SKIN_WINDOW SCREENSHOT_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
FIELD_TITLE = "tandel-fcitx5-apply"
WIDTH, HEIGHT = 800, 600
FIRST, SECOND = (0xFF, 0x00, 0xFF), (0x00, 0xC0, 0x60)

PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
"""

# Holds Fcitx 5's name on the bus without serving its controller.
IMPOSTOR = """
from gi.repository import Gio, GLib
Gio.bus_own_name(Gio.BusType.SESSION, "org.fcitx.Fcitx5", Gio.BusNameOwnerFlags.NONE,
                 None, None, None)
GLib.MainLoop().run()
"""

FIELD = f"""
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
window = Gtk.Window(title="{FIELD_TITLE}")
window.set_default_size(360, 40)
window.move(40, 40)
window.add(Gtk.Entry())
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
"""


class Failure(Exception):
    pass


class Run:
    def __init__(self, home, shots):
        self.home = home
        self.shots = shots
        self.processes = []
        runtime = os.path.join(home, "run")
        os.makedirs(runtime, mode=0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8",
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_RUNTIME_DIR": runtime,
            "GTK_IM_MODULE": "fcitx", "XMODIFIERS": "@im=fcitx", "QT_IM_MODULE": "fcitx",
        }
        # The sanitizer build's settings for tdskn.
        for variable in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "G_SLICE"):
            if variable in os.environ:
                self.env[variable] = os.environ[variable]
        self.conf = os.path.join(home, "config", "fcitx5", "conf", "classicui.conf")
        self.field_bottom = 0  # the text field's lower edge on the screen

    def start(self, command, **options):
        process = subprocess.Popen(command, env=self.env, **options)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=60)

    def display(self):
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
                    "-nolisten", "tcp", "-noreset"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as numbers:
            self.env["DISPLAY"] = ":" + numbers.readline().strip()

    def bus(self):
        daemon = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = daemon.stdout.readline().strip()

    def fcitx_on_bus(self):
        reply = self.run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                         "/", "org.freedesktop.DBus.NameHasOwner", "string:org.fcitx.Fcitx5")
        return "boolean true" in reply.stdout

    def wait_for_name(self, what, process=None):
        """Until Fcitx 5's name is held on the bus (by process), or with no process, free."""
        deadline = time.monotonic() + 15
        while self.fcitx_on_bus() != (process is not None):
            if time.monotonic() > deadline or (process and process.poll() is not None):
                raise Failure(f"{what}: not so on the session bus after 15 seconds")
            time.sleep(0.1)

    def xdotool(self, *arguments):
        return self.run("xdotool", *map(str, arguments)).stdout

    def apply(self, tdskn, skin, expected):
        out = self.run(tdskn, "apply-fcitx5", skin, "--name", "tandel-live")
        if out.returncode != 0 or expected not in out.stdout:
            raise Failure(f"apply-fcitx5 did not say '{expected}':\n{out.stdout}{out.stderr}")
        with open(self.conf, encoding="utf-8") as conf:
            if "Theme=tandel-live\n" not in conf.read():
                raise Failure("apply-fcitx5 did not select the theme in classicui.conf")

    def screenshot(self, name):
        path = os.path.join(self.shots, name + ".png")
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True, timeout=20)
        raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                             capture_output=True, timeout=20).stdout
        return raw

    def candidates(self, name, colour=None):
        """Types pinyin and waits for the candidate window (in colour, when given) below the
        field; returns the screenshot's pixels."""
        self.xdotool("key", "Escape")
        time.sleep(0.3)
        self.xdotool("type", "--delay", 80, "nihao")
        deadline = time.monotonic() + 6
        while True:
            time.sleep(0.5)
            pixels = self.screenshot(name)
            below = panel_pixels(pixels, self.field_bottom)
            if below > 500 and (colour is None or count(pixels, colour) > 1000):
                return pixels
            if time.monotonic() > deadline:
                raise Failure(f"{name}: no candidate window" +
                              (f" in {colour}" if colour else "") +
                              f" ({below} pixels below the field; see {self.shots})")


def count(pixels, colour, tolerance=8):
    """The pixels within tolerance of colour in each channel."""
    found = 0
    for at in range(0, len(pixels), 3):
        if (abs(pixels[at] - colour[0]) <= tolerance and
                abs(pixels[at + 1] - colour[1]) <= tolerance and
                abs(pixels[at + 2] - colour[2]) <= tolerance):
            found += 1
    return found


def panel_pixels(pixels, top):
    """What is drawn below row top on the otherwise black root window: the candidate window."""
    start = top * WIDTH * 3
    return sum(1 for at in range(start, len(pixels), 3) if pixels[at:at + 3] != b"\0\0\0")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    tdskn, paint, shots = sys.argv[1:]
    if shutil.which("fcitx5") is None:
        print("fcitx5 is not installed: skipped")
        return SKIPPED
    os.makedirs(shots, exist_ok=True)
    with tempfile.TemporaryDirectory() as home:
        run = Run(home, shots)
        try:
            os.makedirs(os.path.dirname(run.conf))
            with open(os.path.join(home, "config", "fcitx5", "profile"), "w") as profile:
                profile.write(PROFILE)
            skin = os.path.join(home, "live.tdskn")
            for command in ([tdskn, "new", skin, "--name", "tandel-live"],
                            [paint, skin, "%02x%02x%02x" % FIRST]):
                subprocess.run(command, check=True, capture_output=True, timeout=60)
            run.display()
            run.bus()

            run.apply(tdskn, skin,
                      "Fcitx 5 is not running: the theme takes effect at its next start")
            impostor = run.start([sys.executable, "-c", IMPOSTOR])
            run.wait_for_name("the bus name's holder", impostor)
            out = run.run(tdskn, "apply-fcitx5", skin, "--name", "tandel-live")
            if out.returncode != 1 or "did not reload its classic UI" not in out.stderr:
                raise Failure("apply-fcitx5 did not say the reload failed:\n" + out.stdout +
                              out.stderr)
            impostor.terminate()
            impostor.wait()
            run.wait_for_name("the bus name's holder gone")
            os.remove(run.conf)  # Fcitx 5 starts with its default theme

            fcitx = run.start(["fcitx5"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            run.wait_for_name("Fcitx 5 started", fcitx)
            run.start([sys.executable, "-c", FIELD], stderr=subprocess.DEVNULL)
            window = run.run("xdotool", "search", "--sync", "--name", FIELD_TITLE).stdout.split()[0]
            if run.run("xdotool", "windowactivate", "--sync", window).returncode != 0:
                run.xdotool("windowfocus", "--sync", window)
            geometry = dict(line.split("=") for line in
                            run.xdotool("getwindowgeometry", "--shell", window).split())
            run.field_bottom = int(geometry["Y"]) + int(geometry["HEIGHT"])
            time.sleep(1)
            run.run("fcitx5-remote", "-o")
            time.sleep(0.3)

            before = run.candidates("1-default-theme")
            if count(before, FIRST) > 0:
                raise Failure("the default theme's window already shows the skin's colour")

            run.apply(tdskn, skin, "the running Fcitx 5 reloaded it")
            run.candidates("2-applied", FIRST)

            subprocess.run([paint, skin, "%02x%02x%02x" % SECOND], check=True, timeout=60)
            run.apply(tdskn, skin, "the running Fcitx 5 reloaded it")
            again = run.candidates("3-applied-again", SECOND)
            if count(again, FIRST) > 0:
                raise Failure("the window applied again still shows the first colour")
            if fcitx.poll() is not None:
                raise Failure("Fcitx 5 stopped")
        except Failure as failure:
            print("FAILED:", failure)
            return 1
        finally:
            run.stop()
    print("fcitx5 apply: all checks passed; screenshots in", shots)
    return 0


if __name__ == "__main__":
    sys.exit(main())
