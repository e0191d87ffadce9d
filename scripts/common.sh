# Shared by scripts/run and scripts/test: install what is missing, then build.
# Usage: . scripts/common.sh; poltra_build <build-dir> [cmake options...]
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PACKAGES=(build-essential cmake ninja-build ccache pkg-config libwxgtk3.2-dev
          libgtest-dev libgmock-dev googletest libbenchmark-dev
          xvfb xauth xfonts-base fonts-dejavu-core iproute2)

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

poltra_build() {
  local dir="$1"; shift
  poltra_install
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
  if [ ! -f "$ROOT/$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "$@"
  fi
  cmake --build "$ROOT/$dir" -j "$(nproc)"
}
