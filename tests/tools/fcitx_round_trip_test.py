#!/usr/bin/env python3
"""A Fcitx 5 theme that goes through the editor comes back as it went in, as a real Fcitx 5 shows
it: each theme, and its round trip (tdskn import-fcitx5, then export-fcitx5), are worn in turn by
one Fcitx 5 under Xvfb, and the two panels must be the same size with at least 99 % of their pixels
within 16 levels in every channel.

Cases: Fcitx's default theme and Material-Color-teal, horizontal; with --all, every installed
theme, horizontal and vertical, for a report. With --pairs DIR, a picture of each pair (the
original above its round trip) goes to DIR.

Exits with 77 (skipped) when Fcitx 5 is not installed.

Usage: fcitx_round_trip_test.py TDSKN [--all] [--pairs DIR]
"""
import os
import subprocess
import sys

from fcitx_session import TOLERANCE, Failure, alike, run_in_new_home, save_rgb

SYSTEM_THEMES = "/usr/share/fcitx5/themes"
LEAST_ALIKE = 0.99  # of the pixels
FONT = "Sans 10"


def round_trip(session, tdskn, name):
    """The theme's round trip installed beside it as back-NAME."""
    skin = os.path.join(session.home, name + ".tdskn")
    for command in (["import-fcitx5", os.path.join(SYSTEM_THEMES, name), skin, "--font", FONT],
                    ["export-fcitx5", skin, os.path.join(session.themes, "back-" + name)]):
        out = session.run(tdskn, *command)
        if out.returncode != 0:
            raise Failure(f"tdskn {' '.join(command)} failed:\n{out.stdout}{out.stderr}")


def panel(session, theme, vertical, shot):
    session.select(theme, vertical, FONT)
    session.type_pinyin()
    return session.shown_panel(shot)


def check_all(session, tdskn, names, orientations, pairs):
    session.add_reset_theme()
    for name in names:
        round_trip(session, tdskn, name)
    session.display()
    session.bus()
    session.start_fcitx()
    session.start_field()
    failures = 0
    for name in names:
        for vertical in orientations:
            case = name + (" vertical" if vertical else "")
            shot = os.path.join(session.home, "screen.png")
            (place, original) = panel(session, name, vertical, shot)
            (back_place, back) = panel(session, "back-" + name, vertical, shot)
            size, back_size = place[2:], back_place[2:]
            share = alike(original, size, back, back_size)
            print(f"{case}: {size[0]} x {size[1]} and {back_size[0]} x {back_size[1]}, "
                  f"{share * 100:.2f} % of pixels within {TOLERANCE} levels")
            if pairs:
                stem = os.path.join(pairs, case.replace(" ", "-"))
                save_rgb(original, size, stem + "-original.png")
                save_rgb(back, back_size, stem + "-back.png")
                subprocess.run(["convert", stem + "-original.png", stem + "-back.png",
                                "-background", "gray50", "-splice", "0x4", "-append",
                                "-scale", "200%", stem + "-pair.png"], check=True, timeout=20)
            if size != back_size or share < LEAST_ALIKE:
                print(f"FAILED: the round trip of {case} draws another panel")
                failures += 1
    return 1 if failures else 0


def main():
    arguments = sys.argv[1:]
    pairs = None
    if "--pairs" in arguments:
        at = arguments.index("--pairs")
        pairs = arguments[at + 1]
        del arguments[at:at + 2]
        os.makedirs(pairs, exist_ok=True)
    every = "--all" in arguments
    arguments = [a for a in arguments if a != "--all"]
    if len(arguments) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    names = (sorted(os.listdir(SYSTEM_THEMES)) if every else ["default", "Material-Color-teal"])
    orientations = (False, True) if every else (False,)

    def checks(session):
        session.write_settings(preedit_in_application=True)
        return check_all(session, arguments[0], names, orientations, pairs)
    return run_in_new_home(checks)


if __name__ == "__main__":
    sys.exit(main())
