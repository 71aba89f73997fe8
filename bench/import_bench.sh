#!/usr/bin/env bash
# Import time and peak memory of the background import, through the command harness: for the
# largest corpus file of each format, for a generated 100,000-paragraph book and for a Markdown
# book with many headings. Beside them, the same work done by standard tools: pdftotext for
# the PDF, iconv + wc for the plain text.
#
# Usage: bench/import_bench.sh [BUILD_DIR]   (default: build; the corpus is tests/fixtures/books,
# or $QUILLSPIRE_CORPUS)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
INVOKE=$BUILD/quillspire-invoke
CORPUS=${QUILLSPIRE_CORPUS:-$ROOT/tests/fixtures/books}
[ -x "$INVOKE" ] || { echo "no $INVOKE: build first" >&2; exit 1; }
[ -d "$CORPUS" ] || { echo "no corpus at $CORPUS" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A plain-text book of 100 chapters of 1,000 paragraphs each, and a Markdown book of 2,000
# headings (its text would be stored once per heading if chapters kept copies).
python3 - "$WORK" <<'PY'
import sys, pathlib
work = pathlib.Path(sys.argv[1])
para = "It is a truth universally acknowledged, that a single man in possession of a good fortune must be in want of a wife."
with open(work / "generated_100k_paragraphs.txt", "w") as f:
    for c in range(1, 101):
        f.write(f"Chapter {c}\n\n")
        for p in range(1000):
            f.write(f"{para} ({c}.{p})\n\n")
with open(work / "generated_2000_headings.md", "w") as f:
    for h in range(1, 2001):
        f.write(f"## Section {h}\n\n" + (para + " ") * 8 + "\n\n")
PY

# Runs one import in a fresh data directory and prints: file, bytes, seconds to the
# "completed" (or failure) event, peak resident memory, final status, library size.
run_import() {
  local file=$1
  python3 - "$INVOKE" "$file" "$WORK" <<'PY'
import json, os, subprocess, sys, tempfile, time, sqlite3
invoke, path, work = sys.argv[1:4]
data = tempfile.mkdtemp(dir=work)
mem = os.path.join(data, "mem")
env = dict(os.environ, XDG_DATA_HOME=data)
start = time.monotonic()
proc = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", mem, invoke, "import_book",
                         json.dumps({"filePath": path})],
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
end, outcome = None, "no answer"
for line in proc.stdout:
    msg = json.loads(line)
    if "error" in msg:
        end, outcome = time.monotonic(), "refused: " + msg["error"].split("\n")[0]
    elif msg.get("event") == "import-progress" and msg["payload"]["status"] == "completed":
        end, outcome = time.monotonic(), "completed"
    elif msg.get("event") == "import-error":
        end, outcome = time.monotonic(), "failed: " + msg["payload"]["error"][:60]
proc.wait()
db = os.path.join(data, "com.quillspire.app", "library.db")
chapters = blocks = db_bytes = 0
if os.path.exists(db):  # a file refused at acceptance may never open the library
    library = sqlite3.connect(db)
    chapters = library.execute("SELECT COUNT(*) FROM chapters").fetchone()[0]
    blocks = library.execute("SELECT COUNT(*) FROM blocks").fetchone()[0]
    db_bytes = os.path.getsize(db)
peak_mib = int(open(mem).read().split()[-1]) / 1024
print(f"{os.path.basename(path):48} {os.path.getsize(path):>9} B  import {end - start:7.3f} s"
      f"  peak {peak_mib:7.1f} MiB  db {db_bytes / 1048576:7.2f} MiB"
      f"  {chapters} chapters, {blocks} blocks  {outcome}")
PY
}

# Time and peak memory of a reference command.
run_tool() {
  local label=$1
  shift
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$WORK/tool_mem" bash -c "$*" > /dev/null
  end=$(date +%s.%N)
  awk -v l="$label" -v s="$start" -v e="$end" -v m="$(tail -1 "$WORK/tool_mem")" \
    'BEGIN { printf "  %-46s %31s %7.3f s  peak %7.1f MiB\n", l, "", e - s, m / 1024 }'
}

largest() { ls -S "$CORPUS"/$1 | head -1; }

echo "== largest corpus file of each format"
for pattern in '*.epub' '*.pdf' '*.txt' '*.md'; do run_import "$(largest "$pattern")"; done
echo "== PDF with a text layer"
run_import "$CORPUS/pdf_developers-reference.pdf"
echo "== generated books"
run_import "$WORK/generated_100k_paragraphs.txt"
run_import "$WORK/generated_2000_headings.md"

echo "== reference tools"
for pdf in "$CORPUS"/*.pdf; do run_tool "pdftotext $(basename "$pdf")" pdftotext "$pdf" -; done
run_tool "iconv+wc txt_en_pride-and-prejudice.txt" \
  "iconv -f UTF-8 -t UTF-8 '$CORPUS/txt_en_pride-and-prejudice.txt' | wc -m"
run_tool "iconv+wc txt_zh_maint-guide_gbk.txt" \
  "iconv -f GBK -t UTF-8 '$CORPUS/txt_zh_maint-guide_gbk.txt' | wc -m"
run_tool "iconv+wc txt_zh_lunyu_utf16le_bom_crlf.txt" \
  "iconv -f UTF-16 -t UTF-8 '$CORPUS/txt_zh_lunyu_utf16le_bom_crlf.txt' | wc -m"
run_tool "iconv+wc generated_100k_paragraphs.txt" \
  "iconv -f UTF-8 -t UTF-8 '$WORK/generated_100k_paragraphs.txt' | wc -m"
