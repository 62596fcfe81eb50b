#!/usr/bin/env bash
# Grades one controller: builds it with the installed kit, plays the scenarios with banc
# and leaves the reports (rapport.xml: JUnit, rapport.tap: TAP) in the output folder.
#
#   noter.sh <controleur.cpp> <dossier de scenarios> [dossier de sortie]
#
# Exits with banc's status: 0 every check passed, 1 a check failed, 2 to 4 banc could
# not run (see banc -h); 5 the controller did not build.
set -uo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: noter.sh <controleur.cpp> <dossier de scenarios> [dossier de sortie]" >&2
  exit 2
fi
source_file=$1
scenarios=$2
out=${3:-.}
mkdir -p "$out" || exit 2

# shellcheck disable=SC2046  # pkg-config's flags are words
if ! c++ -std=c++17 -O2 -o "$out/controleur" "$source_file" $(pkg-config --cflags --libs ioshare); then
  echo "noter.sh: le controleur ne se construit pas" >&2
  exit 5
fi
shopt -s nullglob
files=("$scenarios"/*.toml)
if [ ${#files[@]} -eq 0 ]; then
  echo "noter.sh: aucun scenario dans $scenarios" >&2
  exit 2
fi
exec banc --junit "$out/rapport.xml" --tap "$out/rapport.tap" --vcd "$out" "${files[@]}" -- "$out/controleur"
