#!/usr/bin/env python3
"""A real Fcitx 5 with pinyin, on an Xvfb display of its own with a D-Bus session bus of its own
and its settings in a home of its own, and a GTK text field to type pinyin into: what the checks
against a real Fcitx 5 share.

Pinyin runs with emoji and cloud candidates off and the spell addon disabled, so that "nihao"
gives the candidates Fcitx gives it everywhere.

As a program, for scripts/try-fcitx5-theme: starts Fcitx 5 with the themes and classicui.conf
already in HOME (HOME/config/fcitx5/conf/classicui.conf, HOME/data/fcitx5/themes) and the pinyin
shown in the panel, types KEYS (default nihao) into the field and saves a screenshot of the
screen:

    fcitx_session.py screenshot HOME OUT.png [KEYS]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 800, 600
FIELD_TITLE = "tandel-fcitx5-field"
PANEL_TITLE = "Fcitx5 Input Window"
RESET_THEME = "tandel-defaults"
TOLERANCE = 16  # levels, in every channel, for two panels to count as alike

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

PINYIN = "EmojiEnabled=False\nCloudPinyinEnabled=False\n"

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


class FcitxSession:
    def __init__(self, home):
        self.home = home
        self.processes = []
        runtime = os.path.join(home, "run")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8",
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_RUNTIME_DIR": runtime,
            "GTK_IM_MODULE": "fcitx", "XMODIFIERS": "@im=fcitx", "QT_IM_MODULE": "fcitx",
        }
        # The sanitizer build's settings for the programs under test.
        for variable in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "G_SLICE"):
            if variable in os.environ:
                self.env[variable] = os.environ[variable]
        self.fcitx_config = os.path.join(home, "config", "fcitx5")
        self.conf = os.path.join(self.fcitx_config, "conf", "classicui.conf")
        self.themes = os.path.join(home, "data", "fcitx5", "themes")
        self.fcitx = None
        self.field_bottom = 0  # the text field's lower edge on the screen

    def write_settings(self, preedit_in_application=True):
        """The profile with pinyin, pinyin's and the addons' settings; classicui.conf is left
        to the caller."""
        os.makedirs(os.path.dirname(self.conf), exist_ok=True)
        with open(os.path.join(self.fcitx_config, "profile"), "w") as profile:
            profile.write(PROFILE)
        with open(os.path.join(self.fcitx_config, "conf", "pinyin.conf"), "w") as pinyin:
            pinyin.write(PINYIN)
        self.set_preedit(preedit_in_application)

    def set_preedit(self, in_application):
        """Where pinyin shows the pinyin: in the application, or in the panel's upper line."""
        with open(os.path.join(self.fcitx_config, "config"), "w") as config:
            config.write("[Behavior]\nPreeditEnabledByDefault=%s\n\n"
                         "[Behavior/DisabledAddons]\n0=spell\n" % in_application)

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

    def start_fcitx(self):
        self.fcitx = self.start(["fcitx5"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_for_name("Fcitx 5 started", self.fcitx)

    def start_field(self):
        """The text field, focused, with pinyin switched on."""
        self.start([sys.executable, "-c", FIELD], stderr=subprocess.DEVNULL)
        window = self.run("xdotool", "search", "--sync", "--name", FIELD_TITLE).stdout.split()[0]
        if self.run("xdotool", "windowactivate", "--sync", window).returncode != 0:
            self.xdotool("windowfocus", "--sync", window)
        geometry = dict(line.split("=") for line in
                        self.xdotool("getwindowgeometry", "--shell", window).split())
        self.field_bottom = int(geometry["Y"]) + int(geometry["HEIGHT"])
        time.sleep(1)
        self.run("fcitx5-remote", "-o")
        time.sleep(0.3)

    def controller(self, method, *arguments):
        """Calls a method of Fcitx 5's D-Bus controller."""
        out = self.run("dbus-send", "--session", "--print-reply", "--dest=org.fcitx.Fcitx5",
                       "/controller", "org.fcitx.Fcitx.Controller1." + method, *arguments)
        if out.returncode != 0:
            raise Failure(f"Fcitx 5's controller refused {method}: {out.stderr}")

    def reload_classic_ui(self):
        """The theme, font and orientation of classicui.conf taken up at once."""
        self.controller("ReloadAddonConfig", "string:classicui")

    def add_reset_theme(self):
        """An empty theme of the user's own, to select before each theme: Fcitx 5.0 reads a theme
        of /usr/share over what the last theme left where it sets no key, while a user's theme
        starts from Fcitx's defaults, so going through this one makes every theme look as it does
        when Fcitx starts with it."""
        os.makedirs(os.path.join(self.themes, RESET_THEME), exist_ok=True)
        open(os.path.join(self.themes, RESET_THEME, "theme.conf"), "w").close()

    def select(self, theme, vertical=False, font=None):
        """The theme (after the reset theme), the orientation and the font taken up at once."""
        for name in (RESET_THEME, theme):
            with open(self.conf, "w") as conf:
                conf.write(f"Theme={name}\n"
                           f"Vertical Candidate List={'True' if vertical else 'False'}\n")
                if font:
                    conf.write(f'Font="{font}"\n')
            self.reload_classic_ui()

    def reload_config(self):
        """Fcitx 5's own settings (where the preedit goes) taken up at once."""
        self.controller("ReloadConfig")

    def type_pinyin(self, keys="nihao"):
        self.xdotool("key", "Escape")
        time.sleep(0.3)
        self.xdotool("type", "--delay", 80, keys)

    def screen(self):
        """The screen's pixels, 8-bit RGB rows."""
        return subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                              env=self.env, check=True, capture_output=True, timeout=20).stdout

    def screenshot(self, path):
        """Saves the screen; returns its pixels, 8-bit RGB rows."""
        pixels = self.screen()
        save_rgb(pixels, (WIDTH, HEIGHT), path)
        return pixels

    def panel(self):
        """The input panel's window on the screen as (x, y, width, height), or None while it is
        not shown."""
        windows = self.xdotool("search", "--onlyvisible", "--name", PANEL_TITLE).split()
        if not windows:
            return None
        geometry = dict(line.split("=") for line in
                        self.xdotool("getwindowgeometry", "--shell", windows[0]).split())
        return tuple(int(geometry[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def shown_panel(self, name, timeout=6):
        """Waits until the panel is shown and drawn alike in two screenshots in a row; returns
        its place and its pixels. Without one, saves the screen as name."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            time.sleep(0.3)
            place = self.panel()
            if place is None:
                continue
            pixels = crop(self.screen(), WIDTH, place)
            if last == (place, pixels):
                return place, pixels
            last = (place, pixels)
        self.screenshot(name)
        raise Failure(f"no steady input panel after {timeout} seconds (see {name})")


def run_checks(session, checks):
    """Runs checks() and stops the session: what checks() returns, or 1 when a Failure stopped
    them (said on standard output) or Fcitx 5 stopped under them."""
    try:
        status = checks()
        if session.fcitx is not None and session.fcitx.poll() is not None:
            raise Failure("Fcitx 5 stopped")
        return status
    except Failure as failure:
        print("FAILED:", failure)
        return 1
    finally:
        session.stop()


SKIPPED = 77  # the exit status CTest takes for a skipped test


def run_in_new_home(checks):
    """checks(session) for a session in a home of its own, as run_checks runs them; SKIPPED
    when Fcitx 5 is not installed."""
    if shutil.which("fcitx5") is None:
        print("fcitx5 is not installed: skipped")
        return SKIPPED
    with tempfile.TemporaryDirectory() as home:
        session = FcitxSession(home)
        return run_checks(session, lambda: checks(session))


def rgb_pixels(path):
    """A picture's pixels as 8-bit RGB rows; transparent pixels composited on black, as the
    screen shows them without a compositor."""
    return subprocess.run(["convert", path, "-background", "black", "-flatten", "-depth", "8",
                           "rgb:-"], check=True, capture_output=True, timeout=20).stdout


def alike(a, a_size, b, b_size):
    """The share of pixels within TOLERANCE in every channel, over the part both 8-bit RGB
    pictures cover."""
    width = min(a_size[0], b_size[0])
    height = min(a_size[1], b_size[1])
    count = 0
    for y in range(height):
        row_a = a[y * a_size[0] * 3:(y * a_size[0] + width) * 3]
        row_b = b[y * b_size[0] * 3:(y * b_size[0] + width) * 3]
        for x in range(width):
            if max(abs(row_a[3 * x + c] - row_b[3 * x + c]) for c in range(3)) <= TOLERANCE:
                count += 1
    return count / (width * height) if width and height else 0.0


def save_rgb(pixels, size, path):
    """Saves 8-bit RGB rows of size (width, height) as a picture file."""
    subprocess.run(["convert", "-size", "%dx%d" % size, "-depth", "8", "rgb:-", path],
                   input=pixels, check=True, timeout=20)


def png_size(path):
    """A PNG's width and height, from its header."""
    with open(path, "rb") as png:
        header = png.read(24)
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def crop(pixels, width, place):
    """The part at (x, y, w, h) of 8-bit RGB rows width pixels wide."""
    x, y, w, h = place
    return b"".join(pixels[((y + row) * width + x) * 3:((y + row) * width + x + w) * 3]
                    for row in range(h))


def screenshot(home, out, keys):
    """Fcitx 5 with the themes and classicui.conf in home and the pinyin in the panel: the
    screen after typing keys."""
    session = FcitxSession(home)
    try:
        session.write_settings(preedit_in_application=False)
        session.display()
        session.bus()
        session.start_fcitx()
        session.start_field()
        session.type_pinyin(keys)
        time.sleep(1.5)
        session.screenshot(out)
    finally:
        session.stop()


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5) or sys.argv[1] != "screenshot":
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    screenshot(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) == 5 else "nihao")
