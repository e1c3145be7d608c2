#!/usr/bin/env bash
# Kills a program with SIGKILL at random moments of the database move, a save, a delete, an
# import (also of a large database, whose backup copy takes a while), a restore (which waits inside
# its file swap; also one that fails and cannot put the person's file back: once it has told so, the
# next start must find the person's rows; and then sets saved into what it left in place, which the
# next start must keep, with the person's rows in place or set aside; and one whose rename into place
# fails while its mark and kept file cannot be removed, then sets saved, all of which the next start
# must keep), a first start, a settings change (both settings files and the keychain), a
# language change with the start that follows it, the watch's statements and deliveries to it, sets
# saved and a restore with the watch (its copy equal to the phone's after the next start), a
# cloud backup over an old backup that a kill left with its hot journal (or over a link to it), into
# a cloud folder beside the data and, where /dev/shm is a file system of its own, into one there,
# an import and a restore over a database that is a link to a file in another folder (the link
# must stay), also where the database's folder is a link and the database a link up from it with
# ".." (a file where the link's letters lead from the folder its name spells must stay untouched),
# and the writes of the
# review file, the mail outbox and drafts, the shared outbox, the web image cache and the picture
# handed to the watch, then starts as the next start would:
# every committed row, setting and file must be there, integrity_check must answer ok (for the
# watch's copy also after the next delivery and a statement), and no temporary copy may be left in
# any folder the program writes.
# Usage: bash tools/kill-test.sh [RUNS per operation, default 25] [OPERATIONS, default all: a
# space-separated list such as "mail share"] (needs a build: build/tests/crash_target).
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS="${1:-25}"
OPERATIONS="${2:-}"
TARGET="${CRASH_TARGET:-build/tests/crash_target}"
[[ -x "$TARGET" ]] || { echo "build $TARGET first (cmake --build build --target crash_target)"; exit 2; }
WORK="$(mktemp -d /tmp/kelvaro-kill-XXXXXX)"
OTHER_FILE_SYSTEM=""
if [[ -d /dev/shm && -w /dev/shm && "$(stat -f -c %i /dev/shm)" != "$(stat -f -c %i "$WORK")" ]]; then
  OTHER_FILE_SYSTEM="$(mktemp -d /dev/shm/kelvaro-kill-XXXXXX)"
fi
trap 'rm -rf "$WORK" ${OTHER_FILE_SYSTEM:+"$OTHER_FILE_SYSTEM"}' EXIT
MOVE_ROWS=5000
RESTORE_ROWS=2000
BACKUP_ROWS=3000
WATCH_ROWS=2000

survived=0
tried=0

# A uniform random delay in milliseconds between $1 and $2.
random_delay() {
  local low=$1 high=$2
  local ms=$(( low + (RANDOM * 32768 + RANDOM) % (high - low + 1) ))
  sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
}

# Waits until the program PID has told WORD on a line of OUT, or has ended.
wait_for_word() {
  local pid=$1 out=$2 word=$3
  while kill -0 "$pid" 2>/dev/null && ! grep -q "^$word " "$out"; do
    sleep 0.01
  done
}

# Runs "$TARGET MODE DIR" in the background, kills it after a random delay (counted from when it
# tells AFTER, when given), and answers the last number it reported as committed (0 for none).
run_and_kill() {
  local mode=$1 dir=$2 low=$3 high=$4 after=${5:-}
  : >"$dir/out"
  "$TARGET" "$mode" "$dir" >"$dir/out" 2>/dev/null &
  local pid=$!
  [[ -n "$after" ]] && wait_for_word "$pid" "$dir/out" "$after"
  random_delay "$low" "$high"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local last
  last=$(tail -n 1 "$dir/out" | awk '{print $2}')
  echo "${last:-0}"
}

record() {
  local name=$1 answer=$2
  tried=$((tried + 1))
  if [[ "$answer" == ok ]]; then
    survived=$((survived + 1))
  else
    echo "$name: $answer"
  fi
}

# One run: set a data folder up with ROWS rows, run MODE and kill it after LOW to HIGH ms (from
# when it tells AFTER, when given), then verify with VERIFY and the last number the run reported
# (the rows set up for the move and the restore). With CLOUD, the cloud folder is that folder. With
# LINKED "linked", the database is moved into a folder of its own and linked from its place; with
# LINKED "up", Documents becomes a link to big/kv and the database there the link ../db/database.sql
# (to big/db), while db/database.sql beside Documents holds a copy the run must leave alone.
killed_run() {
  local name=$1 rows=$2 mode=$3 low=$4 high=$5 verify=$6 after=${7:-} cloud=${8:-} linked=${9:-}
  [[ -z "$OPERATIONS" || " $OPERATIONS " == *" ${name%-*} "* ]] || return 0
  local dir="$WORK/$name"
  mkdir -p "$dir"
  if [[ -n "$cloud" ]]; then
    mkdir -p "$cloud"
    ln -s "$cloud" "$dir/CloudDrive"
  fi
  [[ "$mode" == first-start || "$mode" == language || "$mode" == watch-* ]] || "$TARGET" setup "$dir" "$rows"
  local database="$dir/Documents/database.sql" elsewhere="$dir/elsewhere/database.sql"
  local other="$dir/db/database.sql" otherCopy="$dir-other.sql"
  if [[ "$linked" == linked ]]; then
    mkdir -p "$dir/elsewhere"
    mv "$database" "$elsewhere"
    ln -s "$elsewhere" "$database"
  elif [[ "$linked" == up ]]; then
    mkdir -p "$dir/big/db" "$dir/db"
    mv "$dir/Documents" "$dir/big/kv"
    ln -s big/kv "$dir/Documents"
    mv "$dir/big/kv/database.sql" "$dir/big/db/database.sql"
    elsewhere=../db/database.sql
    ln -s "$elsewhere" "$database"
    cp "$dir/big/db/database.sql" "$other"
    cp "$other" "$otherCopy"
  fi
  local last answer
  last=$(run_and_kill "$mode" "$dir" "$low" "$high" "$after")
  [[ "$mode" == move || "$mode" == restore || "$mode" == watch ]] && last=$rows
  # A restore that fails, killed before it told so, ends as any restore killed does.
  if [[ "$mode" == failed-restore && "$last" == 0 ]]; then
    verify=verify-restore
    last=$rows
  fi
  # A verification that fails ends with a non-zero status; its last line is the answer all the same.
  answer=$("$TARGET" "$verify" "$dir" "$last" | tail -n 1) || true
  if [[ -n "$linked" && "$answer" == ok && "$(readlink "$database")" != "$elsewhere" ]]; then
    answer="FAIL the link to $elsewhere is gone"
  fi
  if [[ "$linked" == up && "$answer" == ok ]] &&
     ! { cmp -s "$other" "$otherCopy" && [[ "$(ls -A "$dir/db")" == database.sql ]]; }; then
    answer="FAIL $other or its folder was changed"
  fi
  record "$name" "$answer"
  rm -rf "$dir" "$dir-keychain" "$otherCopy" ${cloud:+"$cloud"}
}

# A cloud backup run: over an old backup that is a file or a link to one, into a cloud folder beside
# the data or on a file system of its own, the four in turn.
cloud_backup_run() {
  local run=$1 mode=cloud-backup cloud=""
  (( run % 2 == 0 )) && mode=cloud-backup-link
  if [[ -n "$OTHER_FILE_SYSTEM" ]] && (( run / 2 % 2 == 1 )); then
    cloud="$OTHER_FILE_SYSTEM/cloud-backup-$run"
  fi
  killed_run "cloud-backup-$run" "$BACKUP_ROWS" "$mode" 50 1500 verify-cloud-backup "" "$cloud"
}

for run in $(seq "$RUNS"); do
  killed_run "move-$run" "$MOVE_ROWS" move 0 1500 verify-move
  killed_run "save-$run" 0 save 50 600 verify-rows
  killed_run "delete-$run" 2000 delete 50 600 verify-deleted
  killed_run "import-$run" 0 import 100 2500 verify-rows
  killed_run "restore-$run" "$RESTORE_ROWS" restore 0 1500 verify-restore swapping
  killed_run "failed-restore-$run" "$RESTORE_ROWS" failed-restore 0 2500 verify-failed-restore swapping
  killed_run "work-after-failed-restore-$run" "$RESTORE_ROWS" work-after-failed-restore 0 3000 \
    verify-work-after-failed-restore swapping
  killed_run "stale-mark-$run" "$RESTORE_ROWS" stale-mark 0 3000 verify-stale-mark swapping
  killed_run "first-start-$run" 0 first-start 0 160 verify-first-start starting
  killed_run "import-backup-$run" "$BACKUP_ROWS" import 0 800 verify-rows
  killed_run "import-linked-$run" 0 import 100 2500 verify-rows "" "" linked
  killed_run "restore-linked-$run" "$RESTORE_ROWS" restore 0 1500 verify-restore swapping "" linked
  killed_run "import-linked-up-$run" 0 import 100 2500 verify-rows "" "" up
  killed_run "restore-linked-up-$run" "$RESTORE_ROWS" restore 0 1500 verify-restore swapping "" up
  killed_run "settings-$run" 0 settings 50 600 verify-settings
  killed_run "language-$run" 0 language 0 1500 verify-language changing
  killed_run "watch-$run" "$WATCH_ROWS" watch 50 1500 verify-watch
  killed_run "watch-save-$run" 0 watch-save 0 300 verify-watch-equal started
  killed_run "watch-restore-$run" 0 watch-restore 0 1000 verify-watch-equal restored
  cloud_backup_run "$run"
  killed_run "review-$run" 0 review 50 600 verify-review
  killed_run "mail-$run" 0 mail 50 600 verify-mail
  killed_run "share-$run" 0 share 50 800 verify-share
  killed_run "web-images-$run" 0 web-images 50 800 verify-web-images
  killed_run "picture-$run" 0 picture 50 800 verify-picture
done

echo "kills survived: $survived of $tried"
[[ "$survived" == "$tried" ]]
