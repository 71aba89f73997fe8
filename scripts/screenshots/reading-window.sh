#!/usr/bin/env bash
# Pictures of the reading view in the real window under Xvfb and openbox: an EPUB chapter, a
# Chinese text chapter and the Markdown book, each with a highlight and an underline, the
# selection toolbar and the explanation popover (answered by a fake service on 127.0.0.1), in
# both themes and both languages, at 1400 × 900 and 800 × 600; with QUILLSPIRE_CORPUS holding
# the Debian policy manual, that one too, opened at a saved place (its sixth chapter, 2,000 px
# down). Not a test: the PNGs go to frontend/test-results/window-screens/ for looking at.
# SIZES="800x600" takes one size only, BOOKS="epub3_debian-policy" the books whose file names
# start so, QUILLSPIRE_BUILD another build's program.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
out=$root/frontend/test-results/window-screens
corpus=${QUILLSPIRE_CORPUS:-$root/tests/fixtures/books}

if [ "${1:-}" != "--inside" ]; then
  mkdir -p "$out"
  for size in ${SIZES:-1400x900 800x600}; do
    dir=$(mktemp -d)
    timeout 900 xvfb-run -a -s "-screen 0 ${size}x24" bash "$0" --inside "$dir" "$size"
    rm -rf "$dir"
  done
  echo "pictures in $out"
  exit 0
fi

work=$2
size=$3
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME"
children=()
cleanup() { for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
build=${QUILLSPIRE_BUILD:-$root/build}
invoke() { "$build/quillspire-invoke" "$@" 2>/dev/null; }

node tests/window/listener.mjs "这是一个示例解释：
意为短暂的、转瞬即逝的。" >"$work/service.log" 2>&1 &
children+=($!)
for _ in $(seq 50); do grep -q '^port ' "$work/service.log" && break; sleep 0.1; done
port=$(sed -n 's/^port //p' "$work/service.log")

books=(epub2_pandoc_emma_cover.epub txt_zh_maint-guide_gbk.txt md_zh_chinese-poetry-README.md)
titles=("Emma" "txt_zh_maint-guide_gbk" "md_zh_chinese-poetry-README")
if [ -f "$corpus/epub3_debian-policy.epub" ]; then
  books+=(epub3_debian-policy.epub)
  titles+=("Debian Policy Manual")
fi
for book in "${books[@]}"; do invoke import_book "{\"filePath\":\"$corpus/$book\"}" >/dev/null; done
if [ "${#books[@]}" -gt 3 ]; then
  invoke save_reading_progress '{"bookId":4,"chapterIndex":5,"scrollOffset":2000}' >/dev/null
fi
# A highlight and an underline in the chapter each book opens at (Emma: its first chapter).
invoke save_reading_progress '{"bookId":1,"chapterIndex":2,"scrollOffset":0}' >/dev/null
python3 - "$build/quillspire-invoke" <<'PY'
import json, re, subprocess, sys
def call(cmd, args):
    out = subprocess.run([sys.argv[1], cmd, json.dumps(args)], capture_output=True, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])["ok"]
for book, index in ((1, 2), (2, 0)):
    chapter = call("get_book_details", {"id": book})[index]
    html = call("get_chapter_content", {"bookId": book, "chapterId": int(chapter["id"])})["content"]
    paragraphs = [re.sub(r"\s+", " ", re.sub(r"<[^>]+>", "", p)).strip()
                  for p in re.findall(r"<p[^>]*>(.*?)</p>", html, re.S)]
    # A paragraph of the book's own language: Chinese for the Chinese book.
    wanted = r"[\u4e00-\u9fff]{8}" if book == 2 else r"[a-z]{4} [a-z]{3}"
    text = next(p for p in paragraphs if len(p) > 30 and "&" not in p and re.search(wanted, p))
    cut = 6 if re.search(r"[\u4e00-\u9fff]", text) else 20
    for start, kind in ((0, "highlight"), (cut * 2, "underline")):
        passage = text[start:start + cut].strip()
        call("create_note", {"request": {"title": passage[:20], "content": "", "book_id": book,
             "chapter_index": index, "highlighted_text": passage, "annotation_type": kind}})
PY
configs=$(invoke get_ai_configs)
id=$(echo "$configs" | python3 -c 'import json,sys; print(next(c["id"] for c in json.load(sys.stdin)["ok"] if c["platform"]=="openai"))')
invoke update_ai_config "{\"config\":{\"id\":$id,\"platform\":\"openai\",\"api_key\":\"sk-shots\",\"base_url\":\"http://127.0.0.1:$port/v1\",\"model\":\"m\",\"temperature\":0.7,\"max_tokens\":200,\"is_active\":true}}" >/dev/null

openbox >/dev/null 2>&1 &
children+=($!)
sleep 0.5
for i in "${!titles[@]}"; do
  wanted=no
  for prefix in ${BOOKS:-${books[*]}}; do [[ "${books[$i]}" == "$prefix"* ]] && wanted=yes; done
  [ "$wanted" = yes ] || continue
  for language in en zh-CN; do
    for theme in light dark; do
      hook=$work/hook.js
      {
        echo "const QS_BOOK = \"${titles[$i]}\";"
        echo "const QS_THEME = \"$theme\";"
        echo "const QS_LANGUAGE = \"$language\";"
        cat "$root/scripts/screenshots/reading_hook.js"
      } >"$hook"
      log=$work/window.log
      : >"$log"
      QUILLSPIRE_TEST_HOOK=$hook "$build/quillspire" >"$log" 2>&1 &
      app=$!
      for shot in chapter toolbar popover; do
        for _ in $(seq 300); do grep -q "QS-SHOT \($shot\|FAIL\)" "$log" && break; sleep 0.1; done
        if grep -q "QS-SHOT FAIL" "$log"; then grep "QS-SHOT FAIL" "$log" >&2; break; fi
        import -window root "$out/reading-$size-${books[$i]%%.*}-$language-$theme-$shot.png"
      done
      kill "$app" 2>/dev/null || true
      wait "$app" 2>/dev/null || true
    done
  done
done
