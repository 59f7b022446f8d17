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

from fcitx_session import HEIGHT, WIDTH, Failure, FcitxSession, run_checks, save_rgb

SKIPPED = 77
FIRST, SECOND = (0xFF, 0x00, 0xFF), (0x00, 0xC0, 0x60)

# Holds Fcitx 5's name on the bus without serving its controller.
IMPOSTOR = """
from gi.repository import Gio, GLib
Gio.bus_own_name(Gio.BusType.SESSION, "org.fcitx.Fcitx5", Gio.BusNameOwnerFlags.NONE,
                 None, None, None)
GLib.MainLoop().run()
"""


class Run(FcitxSession):
    def __init__(self, home, shots):
        super().__init__(home)
        self.shots = shots

    def apply(self, tdskn, skin, expected):
        out = self.run(tdskn, "apply-fcitx5", skin, "--name", "tandel-live")
        if out.returncode != 0 or expected not in out.stdout:
            raise Failure(f"apply-fcitx5 did not say '{expected}':\n{out.stdout}{out.stderr}")
        with open(self.conf, encoding="utf-8") as conf:
            if "Theme=tandel-live\n" not in conf.read():
                raise Failure("apply-fcitx5 did not select the theme in classicui.conf")

    def candidates(self, name, colour=None):
        """Types pinyin and waits for the candidate window (in colour, when given) below the
        field; saves the screen as name and returns its pixels."""
        self.type_pinyin()
        deadline = time.monotonic() + 6
        while True:
            time.sleep(0.5)
            pixels = self.screen()
            below = panel_pixels(pixels, self.field_bottom)
            found = below > 500 and (colour is None or count(pixels, colour) > 1000)
            if found or time.monotonic() > deadline:
                save_rgb(pixels, (WIDTH, HEIGHT), os.path.join(self.shots, name + ".png"))
            if found:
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


def check_applies(run, tdskn, paint, shots):
    """The steps of the module's description; 0 when every one holds."""
    skin = os.path.join(run.home, "live.tdskn")
    for command in ([tdskn, "new", skin, "--name", "tandel-live"],
                    [paint, skin, "%02x%02x%02x" % FIRST]):
        subprocess.run(command, check=True, capture_output=True, timeout=60)
    run.display()
    run.bus()

    run.apply(tdskn, skin, "Fcitx 5 is not running: it takes effect at its next start")
    impostor = run.start([sys.executable, "-c", IMPOSTOR])
    run.wait_for_name("the bus name's holder", impostor)
    out = run.run(tdskn, "apply-fcitx5", skin, "--name", "tandel-live")
    if out.returncode != 1 or "did not reload its classic UI" not in out.stderr:
        raise Failure("apply-fcitx5 did not say the reload failed:\n" + out.stdout + out.stderr)
    impostor.terminate()
    impostor.wait()
    run.wait_for_name("the bus name's holder gone")
    os.remove(run.conf)  # Fcitx 5 starts with its default theme

    run.start_fcitx()
    run.start_field()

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
    print("fcitx5 apply: all checks passed; screenshots in", shots)
    return 0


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
        run.write_settings()
        return run_checks(run, lambda: check_applies(run, tdskn, paint, shots))


if __name__ == "__main__":
    sys.exit(main())
