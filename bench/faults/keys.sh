#!/usr/bin/env bash
# Fault cases of the note key (encryption.key): a first start, the key removed or replaced
# while notes are stored, an older library that never recorded its key, a key file others
# could read or a temporary one an interrupted first start left, and a note another key
# wrote. Each case starts from a fresh library, does what the page does (the listings at
# start, a note opened, the panel's autosave of what it shows, a new note), then puts the
# original key back and checks that every note reads as it was written.
# Usage: bench/faults/keys.sh [BUILD]   (prints one table row per case)
set -uo pipefail
source "$(dirname "$0")/harness.bash"

NOTE='{"request":{"title":"读书笔记","content":"第一章的笔记","highlighted_text":"一段划线"}}'
AI_CONFIG='{"config":{"id":1,"platform":"openai","api_key":"sk-秘密","model":"m","temperature":0.7,"max_tokens":100,"is_active":true}}'

# seed: two notes (one in the trash) and a saved API key, under the key made for them.
seed() {
  call create_note "$NOTE" >/dev/null
  call create_note '{"request":{"title":"旧笔记","content":"回收站里的笔记"}}' >/dev/null
  call delete_note '{"id":2}' >/dev/null
  call update_ai_config "$AI_CONFIG" >/dev/null
}

# what_the_page_does: the start, the note opened, its autosave, a new note; prints what the
# first answer that fails (or the opened note) shows.
what_the_page_does() {
  local start note shown
  start=$(call get_categories)
  note=$(call get_note '{"id":1}')
  shown=$(field '["content"]' <<<"$note")
  # The panel saves the note as it shows it.
  [[ $note == ok* ]] && call update_note "{\"request\":{\"id\":1,\"title\":\"读书笔记\",\"content\":$(python3 -c 'import json,sys; print(json.dumps(sys.argv[1]))' "$shown")}}" >/dev/null
  call create_note '{"request":{"title":"新笔记","content":"新的"}}' >/dev/null
  if [[ $start == error* ]]; then
    seen "at start: ${start#error }"
  elif [[ $note == error* ]]; then
    seen "note opened: ${note#error }"
  else
    seen "note opened shows: $shown"
  fi
}

# readable_again: with the original key back, what of the seeded texts no longer reads (none:
# nothing printed).
readable_again() {
  local lost=() note trash configs
  note=$(call get_note '{"id":1}')
  [ "$(field '["content"]' <<<"$note")" = "第一章的笔记" ] || lost+=("the note's content")
  [ "$(field '["highlighted_text"]' <<<"$note")" = "一段划线" ] || lost+=("its marked passage")
  trash=$(call get_trash_notes)
  [ "$(field '[0]["content"]' <<<"$trash")" = "回收站里的笔记" ] || lost+=("the trash note")
  configs=$(call get_ai_configs)
  [ "$(field '[2]["api_key"]' <<<"$configs")" = "sk-秘密" ] || lost+=("the API key")
  local IFS=,
  printf '%s' "${lost[*]}"
}

# lost_row NAME SEES LOSS...: the row, its loss the non-empty parts joined.
lost_row() {
  local name=$1 sees=$2 part loss=""
  shift 2
  for part in "$@"; do [ -n "$part" ] && loss+="${loss:+; }$part"; done
  row "$name" "$sees" "${loss:+LOST: $loss}"
}

key_gone_or_replaced() { # NAME REPLACEMENT ("" removes the key)
  fresh_library
  seed
  local original before sees loss
  original=$(mktemp -p "$FAULT_WORK")
  cp "$KEY" "$original"
  before=$(stored_texts)
  if [ -n "$2" ]; then printf '%s' "$2" >"$KEY"; else rm -f "$KEY"; fi
  sees=$(what_the_page_does)
  local changed="" made=""
  [ "$(stored_texts)" = "$before" ] || changed="stored texts changed"
  [ -z "$2" ] && [ -e "$KEY" ] && made="a new key was made"
  cp "$original" "$KEY"
  lost_row "$1" "$sees" "$changed" "$made" "$(readable_again)"
}

first_start() {
  fresh_library
  local answer mode recorded
  answer=$(call get_notes)
  mode=$(stat -c %a "$KEY" 2>/dev/null || echo none)
  recorded=$(sqlite3 "$DB" "SELECT COUNT(*) FROM note_key_fingerprints" 2>/dev/null || echo 0)
  row "first start: no key file, empty library" \
    "$(seen "$answer"); key file $mode, $recorded fingerprint recorded"
}

only_plain_notes() {
  fresh_library
  call get_categories >/dev/null
  sqlite3 "$DB" "INSERT INTO notes (title, content) VALUES ('旧', 'stored before encryption')"
  rm -f "$KEY"
  local answer
  answer=$(call get_notes)
  local loss=""
  [ "$(field '[0]["content"]' <<<"$answer")" = "stored before encryption" ] ||
    loss="LOST: the plain note"
  row "key removed, library holds only notes stored before encryption" \
    "$(seen "notes: $(field '[0]["content"]' <<<"$answer")"); new key: $([ -e "$KEY" ] && echo made || echo none)" "$loss"
}

older_library() { # NAME KEY_IN_PLACE ("" the right one)
  fresh_library
  seed
  local original before sees changed=""
  original=$(mktemp -p "$FAULT_WORK")
  cp "$KEY" "$original"
  sqlite3 "$DB" "DROP TABLE IF EXISTS note_key_fingerprints"
  before=$(stored_texts)
  [ -n "$2" ] && printf '%s' "$2" >"$KEY"
  sees=$(what_the_page_does)
  [ -n "$2" ] && [ "$(stored_texts)" != "$before" ] && changed="stored texts changed"
  cp "$original" "$KEY"
  if [ -z "$2" ]; then
    # The autosave above wrote the note back as shown: under the right key, its own text.
    sees+="; then $(sqlite3 "$DB" "SELECT COUNT(*) FROM note_key_fingerprints" 2>/dev/null || echo 0) fingerprint recorded"
  fi
  lost_row "$1" "$sees" "$changed" "$(readable_again)"
}

loose_key_file() {
  fresh_library
  call get_notes >/dev/null
  chmod 0644 "$KEY"
  call get_notes >/dev/null
  row "key file readable by others (0644)" "notes list; key file now $(stat -c %a "$KEY")"
}

left_temporary() {
  fresh_library
  call get_notes >/dev/null
  printf '%s' "0123456789abcdef0123456789abcdef" >"$KEY.tmp-a1B2c3"
  local answer
  answer=$(call get_notes)
  row "temporary key file left by an interrupted first start" \
    "$(seen "$answer"); temporary file $([ -e "$KEY.tmp-a1B2c3" ] && echo kept || echo removed)"
}

note_under_another_key() {
  fresh_library
  seed
  # A note whose text another key wrote: made in a second library, its stored texts copied.
  local ours=$XDG_DATA_HOME other
  fresh_library
  call create_note '{"request":{"title":"x","content":"别的密钥写的笔记"}}' >/dev/null
  other=$(sqlite3 "$DB" "SELECT content FROM notes")
  XDG_DATA_HOME=$ours DATA=$ours/com.quillspire.app DB=$ours/com.quillspire.app/library.db
  KEY=$DATA/encryption.key
  sqlite3 "$DB" "INSERT INTO notes (id, title, content) VALUES (9, '另一把密钥', '$other')"
  local before note update loss=""
  before=$(stored_texts)
  note=$(call get_note '{"id":9}')
  update=$(call update_note '{"request":{"id":9,"title":"另一把密钥","content":"改过的"}}')
  [ "$(sqlite3 "$DB" "SELECT content FROM notes WHERE id = 9")" = "$other" ] ||
    loss="LOST: the note's stored text was overwritten"
  [ "$(stored_texts)" = "$before" ] || [ -n "$loss" ] || loss="LOST: stored texts changed"
  local shown
  shown=$(field '["unreadable"]' <<<"$note" 2>/dev/null)
  [ "$shown" = "-" ] || [ -z "$shown" ] && shown="content: $(field '["content"]' <<<"$note")"
  row "one note written under another key" "$(seen "opened: $shown"); save: $(seen "$update")" "$loss"
}

first_start
key_gone_or_replaced "key removed with notes stored" ""
key_gone_or_replaced "key replaced by another key with notes stored" "$(head -c 32 /dev/urandom | base64 | head -c 32)"
only_plain_notes
older_library "older library (no fingerprint recorded), its own key" ""
older_library "older library (no fingerprint recorded), another key" "$(head -c 32 /dev/urandom | base64 | head -c 32)"
loose_key_file
left_temporary
note_under_another_key
exit 0
