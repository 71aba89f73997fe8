#!/usr/bin/env bash
# Screenshots of the real window under Xvfb with openbox, for looking at (not a test): the
# library with corpus books, the analytics view, the settings dialog with both tabs and the
# language menu, the AI configuration dialog and the reading view with the first-time hint,
# in both themes and both languages, at 1400 x 900 and 800 x 600 (the window maximised to the
# virtual screen). The page is driven from inside by window_hook.js (QUILLSPIRE_TEST_HOOK).
# Writes PNGs to build/screens/ (or the folder given). Needs build/quillspire. SHOTS_HOOK names
# another walk in this folder (notes_hook.js: the notes panels, through notes-window.sh;
# library_hook.js: a large library, through library-window.sh with SHOTS_SEED_BOOKS;
# states_hook.js: states seldom met, through states-window.sh with SHOTS_SEED).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source scripts/lib/window-run.sh

BOOKS=(
  epub3_pandoc_pride-and-prejudice_cover.epub
  epub2_pandoc_emma_cover.epub
  txt_zh_lunyu_utf16le_bom_crlf.txt
  md_zh_chinese-poetry-README.md
  txt_zh_maint-guide_gbk.txt
  txt_en_pride-and-prejudice.txt
)

# The books: QUILLSPIRE_CORPUS, else the project's own.
corpus_dir() {
  echo "${QUILLSPIRE_CORPUS:-$root/tests/fixtures/books}"
}

case "${1:-}" in
  --inside) ;;
  --run) rerun_under_xvfb 600 "$0" ;;
  *)
    export SHOTS_OUT SHOTS_DATA SHOTS_HOOK
    SHOTS_OUT=$(realpath -m "${1:-build/screens}")
    SHOTS_DATA=$(mktemp -d)
    trap 'rm -rf "$SHOTS_DATA"' EXIT
    mkdir -p "$SHOTS_OUT"
    # SHOTS_SEED_BOOKS=N: the library starts with N generated books (bench/gen/seed_library.py).
    if [ -n "${SHOTS_SEED_BOOKS:-}" ]; then
      XDG_DATA_HOME=$SHOTS_DATA INVOKE=$root/build/quillspire-invoke PYTHONPATH=$root/bench/lib:$root/bench/gen \
        python3 bench/gen/seed_library.py "$SHOTS_SEED_BOOKS" "$SHOTS_DATA/seeded" >&2
    fi
    # SHOTS_SEED="script args": run before the window starts, with the core's INVOKE and the
    # books' folder BOOKS_DIR (states_seed.sh).
    if [ -n "${SHOTS_SEED:-}" ]; then
      # shellcheck disable=SC2086 # the script and its arguments
      XDG_DATA_HOME=$SHOTS_DATA INVOKE=$root/build/quillspire-invoke BOOKS_DIR=$(corpus_dir) \
        bash $SHOTS_SEED >&2
    fi
    for size in 1400x900 800x600; do
      XVFB_SCREEN=${size}x24 SHOTS_SIZE=$size bash "$0" --run
    done
    echo "screenshots in $SHOTS_OUT"
    exit 0
    ;;
esac

work=$2
export XDG_DATA_HOME=$SHOTS_DATA
cat >"$work/openbox.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application class="*"><decor>no</decor><maximized>yes</maximized></application>
  </applications>
</openbox_config>
XML
openbox --config-file "$work/openbox.xml" >/dev/null 2>&1 &
children=($!)
cleanup() { for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
sleep 0.5

corpus=$(corpus_dir)
books=$(for b in "${BOOKS[@]}"; do printf '"%s",' "$corpus/$b"; done)
status=0
for language in en zh-CN; do
  log=$work/$language.log hook=$work/$language-hook.js
  : >"$log"
  { echo "const QS_SHOTS = { language: \"$language\", books: [${books%,}] };"
    cat "$root/scripts/screenshots/shots_common.js"
    cat "$root/scripts/screenshots/${SHOTS_HOOK:-window_hook.js}"; } >"$hook"
  # The web process writes the page's console lines through stdio; to a file they would wait in
  # its buffer, and a picture would be taken a step after the state its line names.
  QUILLSPIRE_TEST_HOOK=$hook stdbuf -oL -eL "$root/build/quillspire" >"$log" 2>&1 &
  app=$!
  children+=("$app")
  taken=0 picked=0
  for _ in $(seq 1500); do
    mapfile -t names < <(sed -n 's/.*QS-SHOTS shot \([a-z0-9-]*\).*/\1/p' "$log")
    while [ "$taken" -lt "${#names[@]}" ]; do
      import -window root "$SHOTS_OUT/$SHOTS_SIZE-$language-${names[$taken]}.png"
      taken=$((taken + 1))
    done
    # "QS-SHOTS pick PATH": the walk opened the file dialog; a copy of the book under a name of
    # its own (the library takes a file once) is typed into it.
    mapfile -t picks < <(sed -n 's/.*QS-SHOTS pick \(\/[^ ]*\).*/\1/p' "$log")
    while [ "$picked" -lt "${#picks[@]}" ]; do
      copy=$work/$language-$picked-$(basename "${picks[$picked]}")
      cp "${picks[$picked]}" "$copy"
      # The dialog takes a moment to come, and its location field to take the whole path.
      sleep 2
      xdotool key --clearmodifiers ctrl+l
      xdotool type --delay 20 "$copy"
      sleep 1
      xdotool key Return
      picked=$((picked + 1))
    done
    grep -q "QS-SHOTS done" "$log" && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.2
  done
  if grep "QS-SHOTS fail" "$log" >&2 || ! grep -q "QS-SHOTS done" "$log"; then
    echo "window screenshots ($SHOTS_SIZE, $language): the walk did not finish" >&2
    tail -20 "$log" >&2
    status=1
  fi
  echo "$SHOTS_SIZE $language: $taken screenshots"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
done
exit $status
