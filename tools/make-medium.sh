#!/usr/bin/env bash
# Lays out an installation medium from a build, for trying the installer:
#   tools/make-medium.sh <build folder> <medium folder>
# The medium holds the installer and its wizard pictures, "Setup.inf" (code
# page 932), the folder "TolvexViewer" (the programs, their pictures and the
# demo data of MakeDemoFolder) and the demo's texture catalogue as a folder of
# its own, which the installer puts beside the program.
#   <medium>/Setup  <medium>/assets/  <medium>/Setup.inf
#   <medium>/TolvexViewer/  <medium>/テクスチャ/ (or texture/)
# Then run <medium>/Setup.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 <build folder> <medium folder>" >&2
  exit 2
fi
BIN="$1/bin"
MEDIUM="$2"
for f in Setup TolvexViewer; do
  [ -x "$BIN/$f" ] || { echo "$0: $BIN/$f is missing; build first" >&2; exit 1; }
done
# Only an empty folder or an earlier medium is replaced.
if [ -e "$MEDIUM" ] && [ -n "$(ls -A "$MEDIUM")" ] && [ ! -f "$MEDIUM/Setup.inf" ]; then
  echo "$0: $MEDIUM is not empty and holds no Setup.inf; not touching it" >&2
  exit 1
fi
rm -rf "$MEDIUM"
mkdir -p "$MEDIUM/assets" "$MEDIUM/TolvexViewer"

cp "$BIN/Setup" "$MEDIUM/"
cp "$BIN/assets/SetupArtwork.png" "$BIN/assets/SetupSeparator.png" "$MEDIUM/assets/"
cp "$BIN/TolvexViewer" "$MEDIUM/TolvexViewer/"
if [ -x "$BIN/update" ]; then cp "$BIN/update" "$MEDIUM/TolvexViewer/"; fi
cp -r "$BIN/assets" "$MEDIUM/TolvexViewer/"
if [ -x "$BIN/MakeDemoFolder" ]; then
  QT_QPA_PLATFORM=offscreen "$BIN/MakeDemoFolder" "$MEDIUM/TolvexViewer/" >/dev/null
fi

entries=(TolvexViewer)
for t in テクスチャ texture; do
  if [ -d "$MEDIUM/TolvexViewer/$t" ]; then
    mv "$MEDIUM/TolvexViewer/$t" "$MEDIUM/$t"
    entries+=("$t")
  fi
done
printf '%s\r\n' "${entries[@]}" | iconv -f UTF-8 -t CP932 > "$MEDIUM/Setup.inf"
echo "medium ready: $MEDIUM (run $MEDIUM/Setup)"
