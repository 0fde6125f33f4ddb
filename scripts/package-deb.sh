#!/usr/bin/env bash
# Builds the Debian packages (tbtbench, tbtbench-gui, libtbt-dev) from the ci
# build with CPack into build/ci/packages and checks them with lintian: any
# error fails. With --install-check it then installs them into this machine
# with apt (through sudo when not root), runs the installed programs from
# their installed paths (a seeded noise test, the window's --help, the man
# page and the bash completion), and removes them again, checking that
# nothing of them is left. CI runs it with --install-check.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
packages=build/ci/packages
rm -rf "$packages"
(cd build/ci && cpack -G DEB -B "$PWD/packages" >/dev/null)
debs=("$packages"/*.deb)
echo "== packages: ${debs[*]##*/}" >&2
lintian --fail-on error --tag-display-limit 0 "${debs[@]}"

[ "${1:-}" = --install-check ] || exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
names=(tbtbench libtbt-dev)
[ -f "$packages/tbtbench-gui_"*.deb ] 2>/dev/null && names+=(tbtbench-gui)
remove() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -q --purge "${names[@]}" >/dev/null; }
trap remove EXIT
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
  "${debs[@]/#/$PWD/}" >/dev/null

# Each output is read whole before it is searched: grep -q would close the
# pipe early, and pipefail would take the writer's broken pipe for a failure.
expect() {  # expect TEXT COMMAND...: the command succeeds and prints TEXT
  local out
  out=$("${@:2}") && [[ $out == *"$1"* ]] || { echo "no \"$1\" from: ${*:2}" >&2; exit 1; }
}
work=$(mktemp -d)
(cd "$work" && expect "Draw alpha" /usr/bin/tbtbench --seed 1 --only 1)
[[ " ${names[*]} " != *" tbtbench-gui "* ]] || expect --seed /usr/bin/tbtbench-gui --help
expect ".TH TBTBENCH" zcat /usr/share/man/man1/tbtbench.1.gz
expect "complete -F _tbtbench tbtbench" bash -c 'source /usr/share/bash-completion/bash_completion
  source /usr/share/bash-completion/completions/tbtbench && complete -p tbtbench'
expect "-ltbt_pixel" pkg-config --libs tbt
rm -rf "$work"

trap - EXIT
remove
for path in /usr/bin/tbtbench /usr/share/tbtbench /usr/include/tbt /usr/share/doc/tbtbench; do
  [ ! -e "$path" ] || { echo "left after removal: $path" >&2; exit 1; }
done
echo "== packages installed, ran from their installed paths, and removed cleanly" >&2
