#!/usr/bin/env bash
# The arm64 sysroot's choice of versions against simulated archives: a
# version withdrawn from the archive is replaced on both architectures by the
# newest one served for both, and a package served for no common version
# stops the script with a message that says what to do. Nothing is installed
# or downloaded: the script runs with --plan and a lookup of our own.
set -euo pipefail
script="$(realpath "$(dirname "$0")/../../scripts/arm64-sysroot.sh")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# Every package is installed at 1.0 and served at 1.0 on both architectures,
# except where the case's table (lines "installed|arm64|amd64 PACKAGE
# VERSIONS...") says otherwise.
cat > "$work/lookup" <<'LOOKUP'
#!/usr/bin/env bash
key="$1"; [ "$1" = archive ] && key="$2"
pkg="${*: -1}"
line="$(grep -E "^$key $pkg( |\$)" "$SIMULATED_ARCHIVE" || true)"
if [ -z "$line" ]; then echo 1.0; exit 0; fi
for v in ${line#"$key $pkg"}; do echo "$v"; done
LOOKUP
chmod +x "$work/lookup"

# run_case NAME EXPECTED_STATUS TABLE EXPECTED_LINES...: each expected line
# must appear in the output (standard output and error together).
run_case() {
  local name="$1" want_status="$2" table="$3"
  shift 3
  printf '%s\n' "$table" > "$work/archive"
  local status=0
  SIMULATED_ARCHIVE="$work/archive" ARM64_SYSROOT_LOOKUP="$work/lookup" \
    "$script" --plan "$work/sysroot" > "$work/out" 2>&1 || status=$?
  local ok=true
  [ "$status" = "$want_status" ] || ok=false
  for expected in "$@"; do grep -qxF -- "$expected" "$work/out" || ok=false; done
  if $ok; then
    echo "ok: $name"
  else
    echo "FAILED: $name (status $status, wanted $want_status); output:"
    sed 's/^/  /' "$work/out"
    failures=$((failures + 1))
  fi
}

run_case "installed versions still served are kept" 0 "" \
  "libpng-dev=1.0" "zlib1g=1.0"

# The state of a machine whose image predates a security update: u4 is
# installed, the archive serves u5 and u6 for both architectures.
withdrawn="installed libpng-dev 1.6.39-2+deb12u4
installed libpng16-16 1.6.39-2+deb12u4
arm64 libpng-dev 1.6.39-2+deb12u6 1.6.39-2+deb12u5
arm64 libpng16-16 1.6.39-2+deb12u5 1.6.39-2+deb12u6
amd64 libpng-dev 1.6.39-2+deb12u6 1.6.39-2+deb12u5
amd64 libpng16-16 1.6.39-2+deb12u6 1.6.39-2+deb12u5"
run_case "a withdrawn version is upgraded to the newest served for both" 0 "$withdrawn" \
  "libpng-dev=1.6.39-2+deb12u6" "libpng16-16=1.6.39-2+deb12u6" \
  "upgrade libpng-dev 1.6.39-2+deb12u4 1.6.39-2+deb12u6" \
  "upgrade libpng16-16 1.6.39-2+deb12u4 1.6.39-2+deb12u6" "zlib1g-dev=1.0"

# arm64 lags behind: its newest version is not yet served for amd64.
lagging="installed zlib1g-dev 1:1.2.13.dfsg-0
arm64 zlib1g-dev 1:1.2.13.dfsg-2 1:1.2.13.dfsg-1
amd64 zlib1g-dev 1:1.2.13.dfsg-1"
run_case "the newest version served for both architectures is chosen" 0 "$lagging" \
  "zlib1g-dev=1:1.2.13.dfsg-1" "upgrade zlib1g-dev 1:1.2.13.dfsg-0 1:1.2.13.dfsg-1"

nothing_common="installed libhwy-dev 1.0.3-2
arm64 libhwy-dev 1.0.3-3
amd64 libhwy-dev 1.0.3-4"
run_case "no version served for both names the package, the versions and the remedy" 1 "$nothing_common" \
  "arm64-sysroot: cannot get libhwy-dev 1.0.3-2 for arm64 (the version installed for amd64)." \
  "  The archive serves it for arm64 at: 1.0.3-3" "  and for amd64 at: 1.0.3-4"

not_installed="installed libcairo2-dev"
run_case "a package missing on amd64 points to install-deps" 1 "$not_installed" \
  "arm64-sysroot: libcairo2-dev is not installed for amd64 (run scripts/install-deps.sh)"

[ "$failures" -eq 0 ]
