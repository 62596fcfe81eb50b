# Shared by scripts/run and scripts/test: installs what is missing and builds.
# Sourced, not run.

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

needed_packages=(g++ cmake make libfltk1.3-dev libx11-dev libgtest-dev libgmock-dev
                 libbenchmark-dev xvfb xauth xdotool x11-utils
                 qpdf poppler-utils ghostscript strace fluid gtkwave sigrok-cli
                 pkgconf python3 python3-pip python3-setuptools python3-wheel
                 libtomlplusplus-dev libxml2-utils libmodbus-dev mbpoll python3-pymodbus python3-serial-asyncio
                 python3-junitparser python3-yaml perl libgraphviz-dev lintian man-db)

install_missing_packages() {
  local missing=()
  local p
  for p in "${needed_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure <name> [cmake options...]: configures build/<name>.
configure() {
  local name=$1; shift
  cmake -S "$repo_root" -B "$repo_root/build/$name" "$@" >/dev/null
}

# build <name> [targets...]: builds build/<name>, all of it when no target is named.
build() {
  local name=$1; shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$repo_root/build/$name" -j "$(nproc)" "${targets[@]}"
}
