#!/usr/bin/env bash
# Fault cases of the import: a claim that cannot be written while a second program starts,
# and a book removed while it is imported, then another imported in its place.
# Usage: bench/faults/imports.sh BUILD
set -euo pipefail
source "$(dirname "$0")/common.sh"
books en_19mb.txt en_2mb.txt en_1mb.txt

# The claim of the second import cannot be made (its program may not write in its owner
# directory: the programs run as an unprivileged user, since root writes anyway); a second
# program starts while that book is stored, whose start-up fails the imports nobody claims.
new_home
mkdir -p "$CASE_DIR/reference-claim"
as_owner=$(as_unprivileged_user "$INVOKE")
python3 - "$as_owner" "$XDG_DATA_HOME" "$CASE_DIR/reference-claim" "$BOOKS/en_1mb.txt" "$BOOKS/en_19mb.txt" <<'PY'
import os, sys, time
from harness import Harness, one_call, query
from faults import clean_shape, row, shape
invoke, home, reference, first, second = sys.argv[1:]
h = Harness(invoke, home)
h.call("import_book", {"filePath": first})
h.wait_for(lambda: 1 in h.import_outcomes(), 600)
owners = os.path.join(home, "com.quillspire.app", "import-owners")
for name in os.listdir(owners):
    if not name.startswith("."):
        os.chmod(os.path.join(owners, name), 0o500)
answer = h.call("import_book", {"filePath": second})
# Another program starts on the same library once some of the second book is stored.
deadline = time.monotonic() + 600
while "ok" in answer and shape(home, 2)[0] == 0 and time.monotonic() < deadline:
    time.sleep(0.01)
one_call(invoke, home, "get_books")
h.wait_for(lambda: 2 in h.import_outcomes() or "ok" not in answer, 600)
h.finish()
lost = []
if shape(home, 1)[0] == 0:
    lost.append("the first book's chapters")
status = query(home, "SELECT parse_status FROM books WHERE id = 2")
if status == [("completed",)] and shape(home, 2) != clean_shape(invoke, reference, second):
    lost.append(f"the second book reads completed with {shape(home, 2)[1]} blocks of "
                f"{shape(reference, 1)[1]}")
seen = ("the second import is refused: \"" + answer["error"] + "\"" if "error" in answer
        else f"the second import is accepted and ends {status[0][0] if status else 'removed'}")
row("claim cannot be written, a second program starts", seen, lost)
PY

# A book removed while it is being imported, then another book imported (which gets the same
# id once the first is gone); its chapters are compared with a clean import of the same file.
new_home
python3 - "$INVOKE" "$XDG_DATA_HOME" "$CASE_DIR/reference-remove" "$BOOKS/en_2mb.txt" "$BOOKS/en_1mb.txt" <<'PY'
import sys
from harness import Harness, query
from faults import clean_shape, row, shape
invoke, home, reference, first, second = sys.argv[1:]
h = Harness(invoke, home)
first_id = h.call("import_book", {"filePath": first})["ok"]
during = h.call("remove_book", {"id": first_id})
h.wait_for(lambda: first_id in h.import_outcomes(), 600)
after = h.call("remove_book", {"id": first_id})
second_id = h.call("import_book", {"filePath": second})["ok"]
h.wait_for(lambda: h.import_outcomes().get(second_id, "").startswith("completed")
           or len([e for _, e in h.events if e["event"] == "import-error"]) > 0, 600)
h.finish()
lost = []
if "error" not in during:
    lost.append("the book was removed under its import")
errors = [e["payload"]["error"] for _, e in h.events if e["event"] == "import-error"]
if errors:
    lost.append("import-error shown: " + errors[0])
if query(home, "SELECT parse_status FROM books WHERE id = ?", (second_id,)) != [("completed",)]:
    lost.append("the next book is not completed")
stored, clean = shape(home, second_id), clean_shape(invoke, reference, second)
if stored != clean:
    lost.append(f"the next book holds {stored[1]} blocks, a clean import {clean[1]}")
seen = (f"remove_book during the import: \"{during.get('error', 'removed')}\"; once it ended: "
        f"{'removed' if 'ok' in after else after.get('error')}; the next book (id {second_id}) "
        f"holds only its own {stored[0]} chapters")
row("remove mid-import, then import another", seen, lost)
PY
