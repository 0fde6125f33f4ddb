#!/usr/bin/env bash
# Unpacks Debian's arm64 builds of the libraries the project needs into a
# private sysroot (default build/arm64-sysroot) for the cross build, without
# installing any arm64 package on this machine: apt runs with its own state
# directory and architecture, downloads the .debs and dpkg-deb unpacks them.
# The versions must be the ones installed here for amd64, so that both builds
# use the same headers and libraries. Idempotent: a sysroot that already holds
# these versions is kept.
# Usage: scripts/arm64-sysroot.sh [SYSROOT]
set -euo pipefail
cd "$(dirname "$0")/.."
sysroot="$(realpath -m "${1:-build/arm64-sysroot}")"

# Headers and link libraries, then the shared libraries they point to
# (libc and libstdc++ come with the cross compiler).
packages=(
  libhwy-dev libhwy1
  zlib1g-dev zlib1g
  libtbb-dev libtbb12 libtbbmalloc2 libtbbbind-2-5
  libpng-dev libpng16-16
  libgtest-dev libgmock-dev
  libcli11-dev nlohmann-json3-dev
  libmpfr-dev libmpfr6 libgmp-dev libgmp10 libgmpxx4ldbl
  libcairo2-dev libcairo2
)
# The shared libraries Cairo's library needs in turn: only their ABI matters,
# so they come in the archive's current version.
runtime_only=(
  libpixman-1-0 libfontconfig1 libfreetype6 libexpat1 libbrotli1
  libx11-6 libxext6 libxrender1 libxcb1 libxcb-render0 libxcb-shm0 libxau6 libxdmcp6 libbsd0 libmd0
)

# Pin each package to the version installed for amd64 (arch-independent
# packages too: they are shared with the native build).
pinned=()
for p in "${packages[@]}"; do
  version="$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || true)"
  if [ -z "$version" ]; then
    echo "arm64-sysroot: $p is not installed for amd64 (run scripts/install-deps.sh)" >&2
    exit 1
  fi
  pinned+=("$p=$version")
done
pinned+=("${runtime_only[@]}")

stamp="$sysroot/.packages"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${pinned[*]}" ]; then
  exit 0
fi

apt_dir="$sysroot.apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/debs"
: > "$apt_dir/status"
apt_opts=(
  -o APT::Architecture=arm64 -o APT::Architectures::=arm64
  -o Dir::State="$apt_dir" -o Dir::State::Lists="$apt_dir/lists" -o Dir::State::status="$apt_dir/status"
  -o Dir::Cache="$apt_dir" -o Dir::Cache::Archives="$apt_dir/archives"
  -o Debug::NoLocking=1 -o APT::Sandbox::User=root
)
apt-get "${apt_opts[@]}" update -q >&2
(cd "$apt_dir/debs" && rm -f ./*.deb && apt-get "${apt_opts[@]}" download "${pinned[@]}" >&2)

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
