# Shared by scripts/run and scripts/test: install what is missing, then build.
# Usage: . scripts/common.sh; poltra_build <build-dir> <target|all> [cmake options...]
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PACKAGES=(build-essential cmake ninja-build ccache pkg-config libwxgtk3.2-dev
          libgtest-dev libgmock-dev googletest libbenchmark-dev clang libgtk-3-dev
          xvfb xauth xfonts-base fonts-dejavu-core iproute2 util-linux
          libexpat1-dev poppler-utils
          libcurl4-openssl-dev libssl-dev ghostscript
          libmicrohttpd-dev chromium chromium-driver
          xdotool imagemagick openbox)

poltra_install() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
  fi
}

# ccache hits for a clone in another folder too (CI builds a fresh clone):
# paths below the project root are hashed relative to it, and the build
# folder itself is not hashed.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true

# Configures (every time: CMake only regenerates what the options change)
# and builds one target, or everything with "all".
poltra_build() {
  local dir="$1" target="$2"; shift 2
  poltra_install
  mkdir -p "$ROOT/$dir"
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "$@" > "$ROOT/$dir/configure.log" 2>&1 \
    || { cat "$ROOT/$dir/configure.log"; return 1; }
  if [ "$target" = all ]; then
    cmake --build "$ROOT/$dir" -j "$(nproc)"
  else
    cmake --build "$ROOT/$dir" -j "$(nproc)" --target "$target"
  fi
}

# Removes a build folder after its stage passed, when POLTRA_DROP_BUILDS=1:
# a clean clone's run then needs room for one build at a time.
poltra_drop_build() {
  if [ "${POLTRA_DROP_BUILDS:-0}" = 1 ]; then
    rm -rf "${ROOT:?}/$1"
  fi
}

# Stage timing: poltra_stage NAME command...; poltra_stage_report prints them.
POLTRA_STAGES=()
poltra_stage() {
  local name="$1"; shift
  local start status=0
  start=$(date +%s)
  echo "=== $name"
  # A subshell outside any "||", so that errexit holds inside the stage.
  set +e
  ( set -e; "$@" )
  status=$?
  set -e
  POLTRA_STAGES+=("$(printf '%-28s %5ds  %s' "$name" $(( $(date +%s) - start )) \
    "$([ $status -eq 0 ] && echo ok || echo "FAILED ($status)")")")
  return $status
}
poltra_stage_report() {
  echo "=== Stage times"
  local line
  for line in "${POLTRA_STAGES[@]}"; do echo "$line"; done
}
