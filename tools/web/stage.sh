#!/usr/bin/env bash
# Splits the built resource tree for the browser: build-web/preload/ goes into the first download
# (code, data, pictures, the Latin and Cyrillic faces, the tap sound), build-web/site/res/ holds
# what the page fetches when the game first needs it (the music tracks and the CJK faces, cut
# down to the game's own texts by cjkfaces.py).
# The preload's listing goes to preload.stamp only when it changed, so the link reruns then.
#   tools/web/stage.sh BUILD/res BUILD_WEB_DIR
set -euo pipefail

RES="$(realpath "$1")"
OUT="$(realpath -m "$2")"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
LATER=(audio/music fonts/NotoSansCJK)

is_later() {
  local file="$1" prefix
  for prefix in "${LATER[@]}"; do [[ "$file" == "$prefix"* ]] && return 0; done
  return 1
}

# Each CJK face keeps only the characters the game writes (kept between runs when unchanged).
mapfile -t faces < <(find -L "$RES/fonts" -maxdepth 1 -name 'NotoSansCJK*' -type f | sort)
if [ ${#faces[@]} -gt 0 ]; then
  "$ROOT/tools/web/cjkfaces.py" "$OUT/faces" "$ROOT/content/translations.json" "$ROOT/data/paths.json" \
    -- "${faces[@]}" >/dev/null
fi

rm -rf "$OUT/preload" "$OUT/site/res"
mkdir -p "$OUT/preload" "$OUT/site/res"
# Hard links where the file system allows, copies elsewhere; data/ is a link into the sources.
(cd "$RES" && find -L . -type f -printf '%P\n') | sort | while IFS= read -r file; do
  # A WOFF2 face's plain copy is for the desktop; the browser downloads the smaller packed one.
  [[ "$file" == fonts/*.ttf && -f "$RES/${file%.ttf}.woff2" ]] && continue
  if is_later "$file"; then target="$OUT/site/res/$file"; else target="$OUT/preload/$file"; fi
  source="$(realpath "$RES/$file")"
  [[ "$file" == fonts/NotoSansCJK* ]] && source="$OUT/faces/$(basename "$file")"
  mkdir -p "$(dirname "$target")"
  ln "$source" "$target" 2>/dev/null || cp "$source" "$target"
done
# A page sends its daily scores to its own origin ("/") unless the build names a server. The
# changed copy is kept apart and replaced only when it differs, so the preload relinks only then.
if [ -f "$OUT/preload/build-settings.json" ]; then
  mkdir -p "$OUT/settings"
  python3 - "$OUT/preload/build-settings.json" "$OUT/settings/build-settings.json.new" <<'PY'
import json, sys
with open(sys.argv[1], encoding="utf-8") as source:
    settings = json.load(source)
if not settings.get("DAILY_SCORES_URL"):
    settings["DAILY_SCORES_URL"] = "/"
with open(sys.argv[2], "w", encoding="utf-8") as out:
    json.dump(settings, out, indent=2, ensure_ascii=False)
    out.write("\n")
PY
  if cmp -s "$OUT/settings/build-settings.json.new" "$OUT/settings/build-settings.json"; then
    rm "$OUT/settings/build-settings.json.new"
  else
    mv "$OUT/settings/build-settings.json.new" "$OUT/settings/build-settings.json"
  fi
  rm "$OUT/preload/build-settings.json"
  ln "$OUT/settings/build-settings.json" "$OUT/preload/build-settings.json" 2>/dev/null ||
    cp -p "$OUT/settings/build-settings.json" "$OUT/preload/build-settings.json"
fi
listing="$(cd "$OUT/preload" && find . -type f -printf '%P %s %T@\n' | sort | sha256sum)"
if [ ! -f "$OUT/preload.stamp" ] || [ "$(cat "$OUT/preload.stamp")" != "$listing" ]; then
  printf '%s\n' "$listing" >"$OUT/preload.stamp"
fi
