#!/usr/bin/env bash
# Unpacks Debian's arm64 builds of the libraries the project needs into a
# private sysroot (default build/arm64-sysroot) for the cross build, without
# installing any arm64 package on this machine: apt runs with its own state
# directory and architecture, downloads the .debs and dpkg-deb unpacks them.
#
# Both builds must use the same version of each package (the same headers and
# libraries). That is the version installed here for amd64 while the archive
# still serves it for arm64. A security update withdraws old versions, so when
# it does not, the amd64 package is first brought to the newest version the
# archive serves for both architectures (said on standard error), then both
# are pinned to it. Idempotent: a sysroot that already holds the pinned
# versions is kept.
#
# Usage: scripts/arm64-sysroot.sh [--plan] [SYSROOT]
#   --plan  prints the pins ("package=version") and the amd64 upgrades they
#           need ("upgrade package from to"), changing nothing.
# ARM64_SYSROOT_LOOKUP, when set, is a command that answers the version
# questions in place of dpkg and apt (tests simulate an archive with it):
#   installed PACKAGE     -> the version installed for amd64, or nothing
#   archive ARCH PACKAGE  -> the versions the archive serves, one a line
set -euo pipefail
cd "$(dirname "$0")/.."
plan_only=false
if [ "${1:-}" = --plan ]; then
  plan_only=true
  shift
fi
sysroot="$(realpath -m "${1:-build/arm64-sysroot}")"

# Headers and link libraries, then the shared libraries they point to
# (libc and libstdc++ come with the cross compiler).
packages=(
  libhwy-dev libhwy1
  zlib1g-dev zlib1g
  libpng-dev libpng16-16
  libgtest-dev libgmock-dev
  libcli11-dev nlohmann-json3-dev libvalijson-dev
  libmpfr-dev libmpfr6 libgmp-dev libgmp10 libgmpxx4ldbl
  libcairo2-dev libcairo2
  libsqlite3-dev libsqlite3-0
  nettle-dev libnettle8
)
# The shared libraries Cairo's library needs in turn: only their ABI matters,
# so they come in the archive's current version.
runtime_only=(
  libpixman-1-0 libfontconfig1 libfreetype6 libexpat1 libbrotli1
  libx11-6 libxext6 libxrender1 libxcb1 libxcb-render0 libxcb-shm0 libxau6 libxdmcp6 libbsd0 libmd0
)

apt_dir="$sysroot.apt"
apt_opts=(
  -o APT::Architecture=arm64 -o APT::Architectures::=arm64
  -o Dir::State="$apt_dir" -o Dir::State::Lists="$apt_dir/lists" -o Dir::State::status="$apt_dir/status"
  -o Dir::Cache="$apt_dir" -o Dir::Cache::Archives="$apt_dir/archives"
  -o Debug::NoLocking=1 -o APT::Sandbox::User=root
)
update_arm64_lists() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/debs"
  : > "$apt_dir/status"
  apt-get "${apt_opts[@]}" update -q >&2
}

# The machine's answers to the lookup questions described above.
system_lookup() {
  case "$1" in
    installed)
      if dpkg-query -W -f='${Status}' "$2" 2>/dev/null | grep -q "install ok installed"; then
        dpkg-query -W -f='${Version}' "$2"
      fi ;;
    archive)
      local arch_opts=()
      [ "$2" = arm64 ] && arch_opts=("${apt_opts[@]}")
      apt-cache "${arch_opts[@]}" madison "$3" 2>/dev/null | awk -F'|' '{ gsub(/ /, "", $2); print $2 }' ;;
  esac
}
lookup() {
  if [ -n "${ARM64_SYSROOT_LOOKUP:-}" ]; then
    $ARM64_SYSROOT_LOOKUP "$@"
  else
    system_lookup "$@"
  fi
}

# The newest of the versions on standard input.
newest() {
  local best="" v
  while read -r v; do
    [ -n "$v" ] || continue
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best="$v"; fi
  done
  echo "$best"
}
one_line() { paste -sd' ' | sed 's/ /, /g'; }

# Fills pinned[] and upgrades[] ("package from to") from the lookups; exits
# with a message when a package cannot be had at one version on both.
resolve() {
  pinned=()
  upgrades=()
  local p installed arm64 amd64 common
  for p in "${packages[@]}"; do
    installed="$(lookup installed "$p")"
    if [ -z "$installed" ]; then
      echo "arm64-sysroot: $p is not installed for amd64 (run scripts/install-deps.sh)" >&2
      exit 1
    fi
    arm64="$(lookup archive arm64 "$p")"
    if grep -qxF -- "$installed" <<<"$arm64"; then
      pinned+=("$p=$installed")
      continue
    fi
    amd64="$(lookup archive amd64 "$p")"
    common="$(grep -xF -f <(printf '%s\n' "$arm64") <<<"$amd64" | newest || true)"
    if [ -z "$common" ] || [ -z "$arm64" ]; then
      {
        echo "arm64-sysroot: cannot get $p $installed for arm64 (the version installed for amd64)."
        echo "  The archive serves it for arm64 at: $(one_line <<<"$arm64")"
        echo "  and for amd64 at: $(one_line <<<"$amd64")"
        echo "  No version is served for both. Run 'apt-get update', check that /etc/apt/sources.list"
        echo "  names the same suites (with bookworm-security) for both architectures, and run again."
      } >&2
      exit 1
    fi
    pinned+=("$p=$common")
    upgrades+=("$p $installed $common")
  done
}

stamp="$sysroot/.packages"
# A sysroot made for the versions installed here is kept without asking the
# archive (so a rerun needs no network).
if ! $plan_only && [ -f "$stamp" ]; then
  installed_pins=()
  for p in "${packages[@]}"; do installed_pins+=("$p=$(lookup installed "$p")"); done
  installed_pins+=("${runtime_only[@]}")
  [ "$(cat "$stamp")" = "${installed_pins[*]}" ] && exit 0
fi

[ -z "${ARM64_SYSROOT_LOOKUP:-}" ] && update_arm64_lists
resolve
if [ ${#upgrades[@]} -gt 0 ] && ! $plan_only; then
  install_args=()
  for u in "${upgrades[@]}"; do
    read -r p from to <<<"$u"
    echo "arm64-sysroot: upgrading $p for amd64 from $from to $to: the archive no longer serves $from for arm64, and both builds must use one version" >&2
    install_args+=("$p=$to")
  done
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${install_args[@]}" >&2
  resolve
  if [ ${#upgrades[@]} -gt 0 ]; then
    echo "arm64-sysroot: after the upgrade, amd64 still differs: ${upgrades[*]}" >&2
    exit 1
  fi
fi
if $plan_only; then
  printf '%s\n' "${pinned[@]}"
  for u in "${upgrades[@]}"; do echo "upgrade $u"; done
  exit 0
fi
pinned+=("${runtime_only[@]}")
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${pinned[*]}" ]; then
  exit 0
fi

if ! (cd "$apt_dir/debs" && rm -f ./*.deb && apt-get "${apt_opts[@]}" download "${pinned[@]}" >&2); then
  echo "arm64-sysroot: downloading the arm64 packages failed (apt's message above names the package); check the network and apt's sources, then run again" >&2
  exit 1
fi

rm -rf "$sysroot"
mkdir -p "$sysroot"
for deb in "$apt_dir"/debs/*.deb; do
  dpkg-deb -x "$deb" "$sysroot"
done
# Links such as libz.so -> /lib/... point into the machine's root: make them
# point into the sysroot.
find "$sysroot" -type l -lname '/*' | while read -r link; do
  ln -sfn "$sysroot$(readlink "$link")" "$link"
done
echo "${pinned[*]}" > "$stamp"
echo "arm64 sysroot ready in $sysroot" >&2
