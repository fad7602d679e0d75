#!/usr/bin/env bash
# Packs the fonts the browser build draws with (it has no fontconfig): the files the theme's typeface names,
# each cut down to the characters the game's languages need, so a phone downloads only those.
#   bash scripts/web-fonts.sh OUT_DIR CONTENT_DIR
set -euo pipefail
out="$1" content="$2"
mkdir -p "$out"
command -v pyftsubset >/dev/null || { echo "web-fonts: pyftsubset (Debian's fonttools) is missing" >&2; exit 1; }

# Every character of every text the screens say, in every language.
texts="$out/texts.txt"
python3 - "$content/lang" >"$texts" <<'PY'
import glob, json, sys
chars = set()
for path in glob.glob(sys.argv[1] + "/*.json"):
    data = json.load(open(path, encoding="utf-8"))
    texts = data.get("texts", {})
    for k, v in (texts.items() if isinstance(texts, dict) else []):
        chars.update(k)
        chars.update(v)
    chars.update(str(data.get("name", "")))
sys.stdout.write("".join(sorted(chars)))
PY

# Latin, Greek, Cyrillic, punctuation, currency, arrows and shapes (the controls' triangles) for player names
# and captions; Arabic with its presentation forms; kana, CJK punctuation and full-width forms beside the
# ideographs the texts use.
latin="U+0020-007E,U+00A0-024F,U+0300-036F,U+0370-03FF,U+0400-04FF,U+2000-206F,U+20A0-20CF,U+2190-21FF,U+2500-25FF,U+2600-26FF"
arabic="U+0020-007E,U+00A0-00FF,U+0600-06FF,U+0750-077F,U+08A0-08FF,U+FB50-FDFF,U+FE70-FEFF,U+200C-200F"
cjk="U+0020-007E,U+3000-30FF,U+31F0-31FF,U+FF00-FFEF"

subset() {  # SOURCE NAME RANGES
  local source="$1" name="$2" ranges="$3"
  [ -f "$source" ] || { echo "web-fonts: $source is missing (install the font's Debian package)" >&2; exit 1; }
  pyftsubset "$source" --font-number=0 --unicodes="$ranges" --text-file="$texts" --layout-features='*' \
    --no-hinting --desubroutinize --output-file="$out/$name"
}
subset /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf DejaVuSans.ttf "$latin"
subset /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf DejaVuSans-Bold.ttf "$latin"
subset /usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf NotoSansArabic-Regular.ttf "$arabic"
subset /usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf NotoSansArabic-Bold.ttf "$arabic"
subset /usr/share/fonts/truetype/wqy/wqy-microhei.ttc wqy-microhei.ttc "$cjk"
rm -f "$texts"
