#!/usr/bin/env bash
# Installs the Debian packages that are not installed yet: with `play`, those the game needs to
# build and run (debian-packages.txt); without an argument or with `test`, those and what the
# tests need (debian-packages-test.txt); with `web`, the game's and what the browser build
# needs (debian-packages-web.txt).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/debian-packages.txt")
case "${1:-test}" in
  play) ;;
  test) lists+=("$here/debian-packages-test.txt") ;;
  web) lists+=("$here/debian-packages-web.txt") ;;
  *)
    echo "usage: $0 [play|test|web]" >&2
    exit 2
    ;;
esac
mapfile -t wanted < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "${lists[@]}")

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
# The browser tests install their node modules with npm, which Debian packages apart from its
# nodejs; a nodejs of other origin brings its own npm and refuses Debian's beside it.
if [ "${1:-}" = web ] && ! command -v npm >/dev/null; then
  missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
