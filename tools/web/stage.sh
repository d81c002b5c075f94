#!/usr/bin/env bash
# Splits the built resource tree for the browser: build-web/preload/ goes into the first download
# (code, data, pictures, the Latin and Cyrillic faces, the tap sound), build-web/site/res/ holds
# what the page fetches when the game first needs it (the music tracks and the CJK faces).
# The preload's listing goes to preload.stamp only when it changed, so the link reruns then.
#   tools/web/stage.sh BUILD/res BUILD_WEB_DIR
set -euo pipefail

RES="$(realpath "$1")"
OUT="$(realpath -m "$2")"
LATER=(audio/music fonts/NotoSansCJK)

is_later() {
  local file="$1" prefix
  for prefix in "${LATER[@]}"; do [[ "$file" == "$prefix"* ]] && return 0; done
  return 1
}

rm -rf "$OUT/preload" "$OUT/site/res"
mkdir -p "$OUT/preload" "$OUT/site/res"
# Hard links where the file system allows, copies elsewhere; data/ is a link into the sources.
(cd "$RES" && find -L . -type f -printf '%P\n') | sort | while IFS= read -r file; do
  if is_later "$file"; then target="$OUT/site/res/$file"; else target="$OUT/preload/$file"; fi
  mkdir -p "$(dirname "$target")"
  ln "$(realpath "$RES/$file")" "$target" 2>/dev/null || cp "$RES/$file" "$target"
done
listing="$(cd "$OUT/preload" && find . -type f -printf '%P %s %T@\n' | sort | sha256sum)"
if [ ! -f "$OUT/preload.stamp" ] || [ "$(cat "$OUT/preload.stamp")" != "$listing" ]; then
  printf '%s\n' "$listing" >"$OUT/preload.stamp"
fi
