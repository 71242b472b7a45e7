#!/usr/bin/env bash
# Renders each Graphviz source in docs/diagrams (*.dot) to an SVG picture beside it.
#   bash scripts/render-diagrams.sh
set -euo pipefail
cd "$(dirname "$0")/.."
command -v dot >/dev/null || { echo "graphviz is missing: run bash scripts/install-deps.sh as root" >&2; exit 1; }
for source in docs/diagrams/*.dot; do
  dot -Tsvg "$source" -o "${source%.dot}.svg"
  echo "rendered ${source%.dot}.svg"
done
