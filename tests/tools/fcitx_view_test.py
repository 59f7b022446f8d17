#!/usr/bin/env python3
"""The Fcitx 5 view against the real Fcitx 5: for each theme and orientation, tdskn render-fcitx5
draws the panel, and a real Fcitx 5 shows it for pinyin typed into a text field. One Fcitx 5
serves every case: classicui.conf is rewritten and Fcitx told to reload its classic UI.

The panel is cut out of the screenshot where its window lies, the view composited on black (Xvfb
shows black under transparent pixels without a compositor); they must be the same size within a
pixel, and at least 98 % of their pixels within 16 levels in every channel.

Cases: Fcitx's default theme and two Material-Color themes, each horizontal and vertical, with the
pinyin in the application (Fcitx's default); and two skins made with tdskn, a new one (picture
background, page buttons) and one imported from a Material-Color theme (a background of colours),
each horizontal and vertical, exported as the themes Fcitx shows and drawn by the view from the
skin file itself, with the pinyin in the panel as skins are meant to be shown. With --all, every
installed theme instead, for a report. The views go to OUT_DIR, and side-by-side pictures (the
screen above, the view below) of the cases that fail, or with --all of every case.

Exits with 77 (skipped) when Fcitx 5 is not installed.

Usage: fcitx_view_test.py TDSKN OUT_DIR [--all]
"""
import os
import re
import subprocess
import sys
import time

from fcitx_session import (TOLERANCE, Failure, alike, png_size, rgb_pixels, run_in_new_home,
                           save_rgb)

SYSTEM_THEMES = "/usr/share/fcitx5/themes"
LEAST_ALIKE = 0.98  # of the pixels
PINYIN_IN_PANEL = "ni hao"  # what pinyin shows for "nihao" in the panel's upper line


class Case:
    def __init__(self, name, source, vertical, font=None, preedit_in_panel=False):
        self.name = name + ("-vertical" if vertical else "-horizontal")
        self.source = source  # a theme folder or a skin file
        self.theme = os.path.basename(source.rstrip("/")) if os.path.isdir(source) else name
        self.vertical = vertical
        self.font = font  # classicui.conf's Font=, when not Fcitx's default
        self.preedit_in_panel = preedit_in_panel


def save_pair(real, real_size, view_png, out):
    """The screen's panel above the view on black, at twice the size."""
    real_png = out + "-screen.png"
    save_rgb(real, real_size, real_png)
    subprocess.run(["convert", real_png, "(", view_png, "-background", "black", "-flatten", ")",
                    "-background", "gray50", "-splice", "0x4", "-append", "-scale", "200%",
                    out + "-pair.png"], check=True, timeout=20)


def make_skins(session, tdskn, work):
    """Two skins made with tdskn, their themes installed for Fcitx (horizontal and vertical);
    the cases that show them."""
    cases = []
    new = os.path.join(work, "new.tdskn")
    imported = os.path.join(work, "imported.tdskn")
    for command in ([tdskn, "new", new], [tdskn, "import-fcitx5",
                                          os.path.join(SYSTEM_THEMES, "Material-Color-orange"),
                                          imported]):
        out = session.run(*command)
        if out.returncode != 0:
            raise Failure(f"{' '.join(command)} failed:\n{out.stdout}{out.stderr}")
    for name, skin in (("new-skin", new), ("imported-skin", imported)):
        for vertical in (False, True):
            case = Case(name, skin, vertical, preedit_in_panel=True)
            case.theme = case.name
            out = session.run(tdskn, "export-fcitx5", skin, os.path.join(session.themes, case.theme),
                              *(["--vertical"] if vertical else []))
            if out.returncode != 0:
                raise Failure(f"export-fcitx5 {skin} failed:\n{out.stdout}{out.stderr}")
            # The export says which Font= shows the skin's font.
            font = re.search(r'Font="([^"]*)"', out.stderr)
            if font:
                case.font = font.group(1)
            cases.append(case)
    return cases


def check(session, tdskn, case, out_dir, pairs):
    """The figures of a case that fails, else None; its side-by-side picture when pairs is true
    or it fails."""
    session.select(case.theme, case.vertical, case.font)
    session.type_pinyin()
    place, real = session.shown_panel(os.path.join(out_dir, case.name + "-screen-whole.png"))
    real_size = place[2:]
    view_png = os.path.join(out_dir, case.name + "-view.png")
    # The view takes the font from classicui.conf, as Fcitx does.
    out = session.run(tdskn, "render-fcitx5", case.source, "-o", view_png, "--fcitx", "5.0",
                      *(["--vertical"] if case.vertical else []),
                      *(["--preedit", PINYIN_IN_PANEL] if case.preedit_in_panel else []))
    if out.returncode != 0:
        raise Failure(f"{case.name}: render-fcitx5 failed:\n{out.stdout}{out.stderr}")
    view_size = png_size(view_png)
    share = alike(real, real_size, rgb_pixels(view_png), view_size)
    figures = (f"{case.name}: screen {real_size[0]} x {real_size[1]}, view {view_size[0]} x "
               f"{view_size[1]}, {share * 100:.2f} % of pixels within {TOLERANCE} levels")
    print(figures)
    failed = (abs(real_size[0] - view_size[0]) > 1 or abs(real_size[1] - view_size[1]) > 1 or
              share < LEAST_ALIKE)
    if pairs or failed:
        save_pair(real, real_size, view_png, os.path.join(out_dir, case.name))
    return figures if failed else None


def check_all(session, tdskn, out_dir, every_theme):
    """Every case against the running Fcitx 5; 0 when all are alike."""
    started = time.monotonic()
    session.add_reset_theme()
    names = (sorted(os.listdir(SYSTEM_THEMES)) if every_theme else
             ["default", "Material-Color-blue", "Material-Color-black"])
    cases = [Case(name, os.path.join(SYSTEM_THEMES, name), vertical)
             for name in names for vertical in (False, True)]
    session.display()
    session.bus()
    session.start_fcitx()
    session.start_field()
    failures = [check(session, tdskn, case, out_dir, every_theme) for case in cases]
    if not every_theme:
        session.set_preedit(in_application=False)
        session.reload_config()
        skins = make_skins(session, tdskn, session.home)
        cases += skins
        failures += [check(session, tdskn, case, out_dir, every_theme) for case in skins]
    failures = [failure for failure in failures if failure]
    for failure in failures:
        print("FAILED:", failure)
    if failures:
        return 1
    print(f"fcitx5 view: all {len(cases)} cases alike in {time.monotonic() - started:.1f} s; "
          f"the views in {out_dir}")
    return 0


def main():
    arguments = [a for a in sys.argv[1:] if a != "--all"]
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    tdskn, out_dir = arguments
    os.makedirs(out_dir, exist_ok=True)

    def checks(session):
        session.write_settings(preedit_in_application=True)
        return check_all(session, tdskn, out_dir, "--all" in sys.argv[1:])
    return run_in_new_home(checks)


if __name__ == "__main__":
    sys.exit(main())
