#!/usr/bin/env bash
# End-to-end checks of the tdskn command: what an author or a script sees.
set -u
tdskn=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # description, then a command that must succeed
    local what=$1
    shift
    if ! "$@" >"$work/out" 2>"$work/err"; then
        echo "FAILED: $what"
        cat "$work/out" "$work/err"
        failures=$((failures + 1))
    fi
}
refuse() {  # description, expected text on standard error, then a command that must fail
    local what=$1 text=$2
    shift 2
    if "$@" >"$work/out" 2>"$work/err"; then
        echo "FAILED (succeeded): $what"
        failures=$((failures + 1))
    elif ! grep -qF -- "$text" "$work/err"; then
        echo "FAILED (message): $what: expected '$text' in:"
        cat "$work/err"
        failures=$((failures + 1))
    fi
}
contains() {  # description, text expected in the last standard output
    if ! grep -qF -- "$2" "$work/out"; then
        echo "FAILED: $1: expected '$2' in:"
        cat "$work/out"
        failures=$((failures + 1))
    fi
}

check "help" "$tdskn" --help
contains "help" "tdskn new OUT.tdskn"
for command in new info verify extract; do
    check "$command --help" "$tdskn" "$command" --help
    contains "$command --help" "Usage: tdskn $command"
done
refuse "unknown command" "unknown command" "$tdskn" frobnicate
refuse "unknown option" "unknown option --bogus" "$tdskn" info x --bogus

skin="$work/水墨.tdskn"
check "new" "$tdskn" new "$skin" --name 水墨江南 --author 李白 --email libai@tang.com --description 山水
check "verify a new skin" "$tdskn" verify "$skin"
check "info" "$tdskn" info "$skin"
contains "info shows the name" "name: 水墨江南"
contains "info shows the author" "author: 李白"
contains "info shows the signature check" "signatureVerifies: true"
contains "info shows the first revision after a save" "revision: 2"
contains "info shows the defaults" "cnFont: 宋体"
check "info --json" "$tdskn" info "$skin" --json
contains "json" '"formatVersion": 2'
contains "json" '"skinId": "2f51290645b0593c4e419404ac92dc35"'
if command -v python3 >/dev/null; then
    cp "$work/out" "$work/info.json"
    check "json parses" python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$work/info.json"
fi

refuse "new over an existing file" "add --force" "$tdskn" new "$skin"
before=$(md5sum <"$skin")
refuse "bad e-mail" "邮箱内容格式不正确" "$tdskn" new "$work/other.tdskn" --email "not an address"
refuse "long name" "皮肤名字长度不能超过31个字符" "$tdskn" new "$work/other.tdskn" --name 12345678901234567890123456789012
check "new --force" "$tdskn" new "$skin" --force --name 水墨江南 --author 李白
[ "$(md5sum <"$skin")" != "$before" ] || { echo "FAILED: --force did not write"; failures=$((failures + 1)); }

check "extract" "$tdskn" extract "$skin" "$work/pictures"
for slot in 9 10 16 17 19 61 62 79; do
    [ -s "$work/pictures/$slot.png" ] || { echo "FAILED: extract wrote no $slot.png"; failures=$((failures + 1)); }
done
[ ! -e "$work/pictures/70.png" ] || { echo "FAILED: extract wrote a hidden item's picture"; failures=$((failures + 1)); }

# Damaged files: refused with one line naming the check.
head -c 600 "$skin" >"$work/short.tdskn"
refuse "short file" "bytes long" "$tdskn" verify "$work/short.tdskn"
refuse "info of a short file" "bytes long" "$tdskn" info "$work/short.tdskn"
cp "$skin" "$work/renamed.tdskn"
printf '\x58' | dd of="$work/renamed.tdskn" bs=1 seek=48 conv=notrunc status=none
refuse "changed name" "signature does not match" "$tdskn" verify "$work/renamed.tdskn"
check "info still shows a skin with a wrong signature" "$tdskn" info "$work/renamed.tdskn"
contains "info of a wrong signature" "signatureVerifies: false"
head -c 900 "$skin" >"$work/cut.tdskn"
refuse "cut stream" "zlib stream" "$tdskn" verify "$work/cut.tdskn"
[ "$(wc -l <"$work/err")" -eq 1 ] || { echo "FAILED: verify said more than one line"; failures=$((failures + 1)); }
refuse "missing file" "cannot read" "$tdskn" verify "$work/missing.tdskn"

# The engine's picture and measurements of a skin.
check "render a new skin" "$tdskn" render --new -o "$work/new.png"
contains "render" "wrote $work/new.png"
[ -s "$work/new.png" ] || { echo "FAILED: render wrote no picture"; failures=$((failures + 1)); }
check "render the status scene of a file" "$tdskn" render "$skin" --scene 1 --background black -o "$work/s1.png"
refuse "render scene out of range" "--scene takes 0 to 6" "$tdskn" render --new --scene 7 -o "$work/x.png"
refuse "render without output" "-o OUT.png is missing" "$tdskn" render --new
check "layout of the horizontal window" "$tdskn" layout --new --kind 0 --json
contains "layout" '"scheme": "INPUT_INFO"'
if command -v python3 >/dev/null; then
    cp "$work/out" "$work/layout.json"
    check "layout numbers" python3 - "$work/layout.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
c, root = d["context"], d["controls"]
assert (root["id"], root["type"]) == (0, 0), root
r = root["rect"]
assert (r["right"] - r["left"], r["bottom"] - r["top"]) == (c["width"], c["height"]), (r, c)
kids = {k["id"]: k for k in root["children"]}
assert kids[1]["state"] == 3 and kids[0]["state"] == 0, "page buttons"
assert (c["prevPageLeft"], c["prevPageTop"]) == (kids[1]["rect"]["left"], kids[1]["rect"]["top"])
assert kids[4]["rect"]["top"] == kids[3]["rect"]["bottom"], "candidates below the composition"
assert len([k for k in kids[4]["children"] if k["rect"]["right"] > 0]) == 5, "five candidates"
PY
fi
check "layout of the status bar" "$tdskn" layout --new --status --json
contains "status bar width" '"width": 128'
refuse "layout without a window" "give --kind 0..3 or --status" "$tdskn" layout --new
refuse "layout of an unknown scenario" "--scenario takes" "$tdskn" layout --new --kind 1 --scenario X

# The skin as a Fcitx 5 theme: the files, the notices one a line, and the refusals.
check "export-fcitx5 --help" "$tdskn" export-fcitx5 --help
contains "export-fcitx5 --help" "Usage: tdskn export-fcitx5"
theme="$work/themes/水墨"
check "export-fcitx5" "$tdskn" export-fcitx5 "$skin" "$theme"
contains "export-fcitx5 says how to select it" "Theme=水墨 in ~/.config/fcitx5/conf/classicui.conf"
for name in theme.conf panel.png prev.png next.png; do
    [ -s "$theme/$name" ] || { echo "FAILED: export-fcitx5 wrote no $name"; failures=$((failures + 1)); }
done
grep -qxF "Name=水墨江南" "$theme/theme.conf" ||
    { echo "FAILED: theme.conf has not the skin's name"; failures=$((failures + 1)); }
for notice in "not exported: the status bar" 'put Font="AR PL UMing CN 12" into'; do
    grep -qF -- "$notice" "$work/err" ||
        { echo "FAILED: export-fcitx5 did not say '$notice'"; cat "$work/err"; failures=$((failures + 1)); }
done
before=$(md5sum <"$theme/theme.conf")
refuse "export-fcitx5 over a theme" "theme.conf exists; add --force" \
    "$tdskn" export-fcitx5 "$skin" "$theme" --name other
[ "$(md5sum <"$theme/theme.conf")" = "$before" ] ||
    { echo "FAILED: export-fcitx5 without --force changed theme.conf"; failures=$((failures + 1)); }
check "export-fcitx5 --force --vertical" "$tdskn" export-fcitx5 "$skin" "$theme" --force --vertical --name "Ink wash"
contains "vertical list" "Vertical Candidate List=True"
contains "export-fcitx5 names the dark-mode line" "DarkTheme=水墨"
contains "export-fcitx5 says to keep the pinyin in the window" "PreeditEnabledByDefault=False"
check "export-fcitx5 into a folder Fcitx keeps for itself" "$tdskn" export-fcitx5 "$skin" "$work/themes/default"
[ -s "$work/themes/default-tandel/theme.conf" ] && [ ! -e "$work/themes/default" ] ||
    { echo "FAILED: a theme named default was not given the suffix"; failures=$((failures + 1)); }
grep -qF "keeps the theme name default for itself: writing the theme as default-tandel" "$work/err" ||
    { echo "FAILED: export-fcitx5 did not say it renamed the folder"; cat "$work/err"; failures=$((failures + 1)); }
grep -qxF 'Name="Ink wash"' "$theme/theme.conf" ||
    { echo "FAILED: --name did not name the theme"; failures=$((failures + 1)); }
refuse "export-fcitx5 of a damaged skin" "zlib stream" "$tdskn" export-fcitx5 "$work/cut.tdskn" "$work/t2"
refuse "export-fcitx5 of a missing skin" "cannot" "$tdskn" export-fcitx5 "$work/missing.tdskn" "$work/t2"
[ ! -e "$work/t2" ] || { echo "FAILED: a refused export made its folder"; failures=$((failures + 1)); }
mkdir -p "$work/t3" && cp "$skin" "$work/t3/panel.png"
refuse "export-fcitx5 over its skin" "refusing to write over" \
    "$tdskn" export-fcitx5 "$work/t3/panel.png" "$work/t3" --force
refuse "export-fcitx5 without a folder" "expected a skin file and a folder" "$tdskn" export-fcitx5 "$skin"

# The skin applied to the user's Fcitx 5 with no session bus, so none running: installed,
# selected with the user's other settings kept, and said to take effect at the next start.
check "apply-fcitx5 --help" "$tdskn" apply-fcitx5 --help
contains "apply-fcitx5 --help" "Usage: tdskn apply-fcitx5"
user="$work/user"
mkdir -p "$user/config/fcitx5/conf"
printf '# Font\nFont="Sans 13"\nTheme=default\n' >"$user/config/fcitx5/conf/classicui.conf"
as_user() {
    env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$user/run" XDG_DATA_HOME="$user/data" \
        XDG_CONFIG_HOME="$user/config" XDG_STATE_HOME="$user/state" XDG_DATA_DIRS="$user/system" \
        "$@"
}
check "apply-fcitx5" as_user "$tdskn" apply-fcitx5 "$skin" --vertical
contains "apply-fcitx5 says where" "installed the Fcitx 5 theme 水墨江南 in $user/data/fcitx5/themes/水墨江南"
contains "apply-fcitx5 says when" "Fcitx 5 is not running: it takes effect at its next start"
[ -s "$user/data/fcitx5/themes/水墨江南/theme.conf" ] ||
    { echo "FAILED: apply-fcitx5 installed no theme"; failures=$((failures + 1)); }
[ "$(cat "$user/config/fcitx5/conf/classicui.conf")" = "$(printf '# Font\nFont="Sans 13"\nTheme=水墨江南\nVertical Candidate List=True')" ] ||
    { echo "FAILED: apply-fcitx5 did not select the theme alone"; cat "$user/config/fcitx5/conf/classicui.conf"; failures=$((failures + 1)); }
grep -qF "not exported: the status bar" "$work/err" ||
    { echo "FAILED: apply-fcitx5 did not list what the theme cannot hold"; failures=$((failures + 1)); }
refuse "apply-fcitx5 of a damaged skin" "zlib stream" as_user "$tdskn" apply-fcitx5 "$work/cut.tdskn" --name cut
[ ! -e "$user/data/fcitx5/themes/cut" ] || { echo "FAILED: a refused apply made its folder"; failures=$((failures + 1)); }
refuse "apply-fcitx5 with a folder" "expected one skin file" "$tdskn" apply-fcitx5 "$skin" "$work/t4"
check "apply-fcitx5 --dark" as_user "$tdskn" apply-fcitx5 "$skin" --dark
contains "apply-fcitx5 --dark says when Fcitx shows it" "only with UseDarkTheme=True"
grep -qxF "DarkTheme=水墨江南" "$user/config/fcitx5/conf/classicui.conf" ||
    { echo "FAILED: apply-fcitx5 --dark did not set DarkTheme"; failures=$((failures + 1)); }
refuse "apply-fcitx5 --dark --both" "exclude each other" as_user "$tdskn" apply-fcitx5 "$skin" --dark --both
mkdir -p "$user/data/fcitx5/themes/someone"
echo mine >"$user/data/fcitx5/themes/someone/theme.conf"
refuse "apply-fcitx5 over someone else's theme" "add --force" \
    as_user "$tdskn" apply-fcitx5 "$skin" --name someone
check "apply-fcitx5 --force" as_user "$tdskn" apply-fcitx5 "$skin" --name someone --force
check "apply-fcitx5 --undo" as_user "$tdskn" apply-fcitx5 --undo
[ "$(cat "$user/config/fcitx5/conf/classicui.conf")" = "$(printf '# Font\nFont="Sans 13"\nTheme=default')" ] ||
    { echo "FAILED: apply-fcitx5 --undo did not put classicui.conf back"; cat "$user/config/fcitx5/conf/classicui.conf"; failures=$((failures + 1)); }
[ "$(cat "$user/data/fcitx5/themes/someone/theme.conf")" = mine ] && [ ! -e "$user/data/fcitx5/themes/水墨江南" ] ||
    { echo "FAILED: apply-fcitx5 --undo did not put the theme folders back"; failures=$((failures + 1)); }
refuse "apply-fcitx5 --undo again" "no apply to Fcitx 5 to take back" as_user "$tdskn" apply-fcitx5 --undo
# A Fcitx 5 theme as a new skin: the skin opens, the notices one a line, and the refusals write
# nothing.
check "import-fcitx5 --help" "$tdskn" import-fcitx5 --help
contains "import-fcitx5 --help" "Usage: tdskn import-fcitx5"
imported="$work/imported.tdskn"
check "import-fcitx5 of our own export" "$tdskn" import-fcitx5 "$theme" "$imported" --font "Sans, 12"
check "the imported skin opens" "$tdskn" verify "$imported"
check "import-fcitx5 again" "$tdskn" import-fcitx5 "$theme" "$work/again.tdskn"
grep -qxF "not shown by the skin, kept for Fcitx 5: the menu (a skin has none)" "$work/err" ||
    { echo "FAILED: import-fcitx5 did not list the menu"; cat "$work/err"; failures=$((failures + 1)); }
before=$(md5sum <"$imported")
refuse "import-fcitx5 over a skin" "exists; add --force" "$tdskn" import-fcitx5 "$theme" "$imported"
[ "$(md5sum <"$imported")" = "$before" ] ||
    { echo "FAILED: import-fcitx5 without --force changed the skin"; failures=$((failures + 1)); }
check "import-fcitx5 --force" "$tdskn" import-fcitx5 "$theme" "$imported" --force
mkdir -p "$work/bad-theme"
refuse "import-fcitx5 without theme.conf" "has no theme.conf" \
    "$tdskn" import-fcitx5 "$work/bad-theme" "$work/bad.tdskn"
printf '[InputPanel/Background]\nImage=gone.png\n' >"$work/bad-theme/theme.conf"
refuse "import-fcitx5 of a missing picture" "gone.png cannot be read: No such file" \
    "$tdskn" import-fcitx5 "$work/bad-theme" "$work/bad.tdskn"
printf '[Metadata]\nName=\304\254\310\317\n' >"$work/bad-theme/theme.conf"
refuse "import-fcitx5 of a theme.conf in GBK" "not UTF-8" \
    "$tdskn" import-fcitx5 "$work/bad-theme" "$work/bad.tdskn"
refuse "import-fcitx5 with a font without a size" "ends in a size" \
    "$tdskn" import-fcitx5 "$theme" "$work/bad.tdskn" --font Sans
[ ! -e "$work/bad.tdskn" ] || { echo "FAILED: a refused import wrote a skin"; failures=$((failures + 1)); }
refuse "import-fcitx5 without a skin file" "expected a theme folder and a skin file" \
    "$tdskn" import-fcitx5 "$theme"

# The Fcitx 5 view: a theme folder or a skin's theme (exported in memory, nothing else written)
# drawn as a PNG of the window's size, the font from classicui.conf, and the refusals.
check "render-fcitx5 --help" "$tdskn" render-fcitx5 --help
contains "render-fcitx5 --help" "Usage: tdskn render-fcitx5"
view="$work/view"
mkdir -p "$view"
printf 'Font="Sans 13"\n' >"$user/config/fcitx5/conf/classicui.conf"
check "render-fcitx5 of a theme folder" as_user "$tdskn" render-fcitx5 "$theme" -o "$view/theme.png" --fcitx 5.0
contains "render-fcitx5 says what it drew, in the font of classicui.conf" "as Fcitx 5.0 draws it in Sans 13)"
check "render-fcitx5 of a skin" "$tdskn" render-fcitx5 "$skin" -o "$view/skin.png" --fcitx 5.1 \
    --vertical --candidates "甲 乙 丙" --highlight 2 --page middle --preedit "jia" --aux "aux"
size=$(sed -n 's/.*(\([0-9]*\) x \([0-9]*\),.*/\1 \2/p' "$work/out")
[ "$(ls "$view")" = "$(printf 'skin.png\ntheme.png')" ] ||
    { echo "FAILED: render-fcitx5 wrote more than its picture"; ls "$view"; failures=$((failures + 1)); }
check "render-fcitx5 at a scale" "$tdskn" render-fcitx5 "$skin" -o "$view/skin2.png" --fcitx 5.1 \
    --vertical --candidates "甲 乙 丙" --highlight 2 --page middle --preedit "jia" --aux "aux" --scale 2
read -r width height <<<"$size"
contains "render-fcitx5 at scale 2 doubles the window" "($((2 * width)) x $((2 * height)),"
for bad in "--fcitx 6.0|--fcitx takes 5.0 or 5.1" "--page sideways|--page takes first, middle or last" \
    "--highlight 8|--highlight takes 1 to the number of candidates (7)" "--scale 0|--scale takes" \
    "--dpi 20|--dpi takes 48 to 480"; do
    refuse "render-fcitx5 ${bad%%|*}" "${bad#*|}" "$tdskn" render-fcitx5 "$theme" -o "$view/x.png" ${bad%%|*}
done
refuse "render-fcitx5 without -o" "-o OUT.png is missing" "$tdskn" render-fcitx5 "$theme"
refuse "render-fcitx5 of a folder without theme.conf" "cannot read theme.conf" \
    "$tdskn" render-fcitx5 "$work/themes" -o "$view/x.png"
refuse "render-fcitx5 of a damaged skin" "zlib stream" "$tdskn" render-fcitx5 "$work/cut.tdskn" -o "$view/x.png"
before=$(md5sum <"$skin")
refuse "render-fcitx5 over its skin" "refusing to write over" "$tdskn" render-fcitx5 "$skin" -o "$skin"
refuse "render-fcitx5 over a picture of its theme" "refusing to write over" \
    "$tdskn" render-fcitx5 "$theme" -o "$theme/panel.png"
[ "$(md5sum <"$skin")" = "$before" ] || { echo "FAILED: render-fcitx5 wrote over its skin"; failures=$((failures + 1)); }

check "lint --help" "$tdskn" lint --help
contains "lint --help" "Usage: tdskn lint"
check "lint of a skin" "$tdskn" lint "$skin" --fcitx 5.1
contains "lint of a skin names the theme's folder" "水墨江南: 0 errors, 0 warnings for Fcitx 5.1"
check "lint of a skin with only warnings" "$tdskn" lint "$skin" --fcitx 5.0
contains "lint of a skin for 5.0" "warning newer-key InputPanel/CandidateCommentColor"
linted="$work/lint/faint"
mkdir -p "$linted"
printf '[InputPanel]\nNormalColor=#aaaaaa\n[InputPanel/Highlight]\nColor=#3050a0\n' >"$linted/theme.conf"
check "lint of a theme with a warning" "$tdskn" lint "$linted" --fcitx 5.1
contains "lint says what Fcitx does" "contrast of 2.32:1"
contains "lint says how to mend it" "  mend: make InputPanel/NormalColor darker or lighter"
printf '[InputPanel/Background]\nImage=gone.png\n' >>"$linted/theme.conf"
"$tdskn" lint "$linted" --fcitx 5.1 --json >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || { echo "FAILED: lint of a theme with an error exits with 1"; failures=$((failures + 1)); }
contains "lint --json names the error" '"kind": "unreadable-picture"'
contains "lint --json counts" '"errors": 1'
contains "lint --json counts the warnings" '"warnings": 1'
check "new skin named default" "$tdskn" new "$work/default.tdskn" --name default
"$tdskn" lint "$work/default.tdskn" >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || { echo "FAILED: lint of a skin named default exits with 1"; failures=$((failures + 1)); }
contains "lint of a skin named default" "error reserved-name default"
refuse "lint --fcitx 6.0" "--fcitx takes 5.0 or 5.1" "$tdskn" lint "$linted" --fcitx 6.0
refuse "lint of a folder without theme.conf" "cannot read theme.conf" "$tdskn" lint "$work/lint"

check "package-fcitx5 --help" "$tdskn" package-fcitx5 --help
contains "package-fcitx5 --help" "Usage: tdskn package-fcitx5"
packaged="$work/package"
mkdir -p "$packaged"
# A name the Makefile must quote for make and for the shell.
odd="It's \$5 墨"
check "new skin with an awkward name" "$tdskn" new "$packaged/odd.tdskn" --name "$odd"
refuse "package-fcitx5 without a license" "choose one with --license" \
    "$tdskn" package-fcitx5 "$packaged/odd.tdskn" "$packaged/odd.tar.gz"
refuse "package-fcitx5 with an unknown license" "--license takes MIT" \
    "$tdskn" package-fcitx5 "$packaged/odd.tdskn" "$packaged/odd.tar.gz" --license BSD
check "package-fcitx5" "$tdskn" package-fcitx5 "$packaged/odd.tdskn" "$packaged/odd.tar.gz" \
    --license GPL-3.0-or-later
contains "package-fcitx5 says what it wrote" "the theme $odd (GPL-3.0-or-later)"
check "tar lists the package" tar -tzf "$packaged/odd.tar.gz"
for file in theme.conf README.md preview.png LICENSE Makefile; do
    contains "the package holds $file" "$odd/$file"
done
check "tar unpacks the package" tar -xzf "$packaged/odd.tar.gz" -C "$packaged"
check "make install with DESTDIR and PREFIX" make -C "$packaged/$odd" install \
    DESTDIR="$packaged/staged" PREFIX=/usr
installed="$packaged/staged/usr/share/fcitx5/themes/$odd"
for file in theme.conf LICENSE; do
    cmp -s "$installed/$file" "$packaged/$odd/$file" ||
        { echo "FAILED: make install did not install $file"; failures=$((failures + 1)); }
done
[ ! -e "$installed/Makefile" ] || { echo "FAILED: make install installed the Makefile"; failures=$((failures + 1)); }
check "lint of the installed theme" "$tdskn" lint "$installed" --fcitx 5.1
check "make uninstall" make -C "$packaged/$odd" uninstall DESTDIR="$packaged/staged" PREFIX=/usr
[ ! -e "$installed" ] || { echo "FAILED: make uninstall left the theme"; failures=$((failures + 1)); }
refuse "package-fcitx5 over an existing package" "add --force" \
    "$tdskn" package-fcitx5 "$packaged/odd.tdskn" "$packaged/odd.tar.gz" --license MIT
refuse "package-fcitx5 of a theme with an error" "mend them before publishing" \
    "$tdskn" package-fcitx5 "$work/default.tdskn" "$packaged/default.tar.gz" --license MIT
[ ! -e "$packaged/default.tar.gz" ] || { echo "FAILED: a refused package was written"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "tdskn: all checks passed"
exit $((failures > 0))
