#!/usr/bin/env python3
"""A theme package installed as a distribution installs it, worn by a real Fcitx 5: tdskn
package-fcitx5 packs a new skin's theme, `make install DESTDIR=...` installs it from the unpacked
package, and a Fcitx 5 whose XDG_DATA_DIRS starts with that folder (the user's own theme folder
holds none of it) selects the theme and shows the panel the Fcitx 5 view draws of the installed
theme, compared as fcitx_view_test.py compares them.

Exits with 77 (skipped) when Fcitx 5 is not installed.

Usage: fcitx_package_test.py TDSKN OUT_DIR
"""
import os
import re
import sys

from fcitx_session import Failure, run_in_new_home
from fcitx_view_test import Case, check

THEME = "packaged-ink"


def install(session, tdskn, work):
    """The package made, unpacked and installed under work/staged; the installed theme's folder
    and the font its README gives classicui.conf."""
    skin = os.path.join(work, "ink.tdskn")
    package = os.path.join(work, "ink.tar.gz")
    for command in ([tdskn, "new", skin, "--name", THEME],
                    [tdskn, "package-fcitx5", skin, package, "--license", "MIT"],
                    ["tar", "-xzf", package, "-C", work],
                    ["make", "-C", os.path.join(work, THEME), "install",
                     "DESTDIR=" + os.path.join(work, "staged")]):
        out = session.run(*command)
        if out.returncode != 0:
            raise Failure(f"{' '.join(command)} failed:\n{out.stdout}{out.stderr}")
    with open(os.path.join(work, THEME, "README.md")) as readme:
        font = re.search(r'Font="([^"]*)"', readme.read())
    if not font:
        raise Failure("the package's README gives no Font= line")
    share = os.path.join(work, "staged", "usr", "local", "share")
    return os.path.join(share, "fcitx5", "themes", THEME), share, font.group(1)


def check_package(session, tdskn, out_dir):
    installed, share, font = install(session, tdskn, session.home)
    session.env["XDG_DATA_DIRS"] = share + ":/usr/local/share:/usr/share"
    session.add_reset_theme()
    session.write_settings(preedit_in_application=False)
    session.display()
    session.bus()
    session.start_fcitx()
    session.start_field()
    failure = check(session, tdskn, Case(THEME, installed, False, font, preedit_in_panel=True),
                    out_dir, False)
    if failure:
        print("FAILED: the installed package:", failure)
        return 1
    print("fcitx5 package: the installed theme is worn as the view draws it")
    return 0


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    tdskn, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    return run_in_new_home(lambda session: check_package(session, tdskn, out_dir))


if __name__ == "__main__":
    sys.exit(main())
