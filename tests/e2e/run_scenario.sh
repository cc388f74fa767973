#!/usr/bin/env bash
# Runs one scenario: the real velmora, headless, against a fresh velmora-backend on loopback.
#
#   run_scenario.sh VELMORA BACKEND SCENARIO OUTDIR [DEVICE]
#
# DEVICE is the device profile velmora plays the scenario at (phone, tablet, iphone); without it,
# the first profile of the scenario's "devices" header, else the phone.
# A scenario may start with header lines that adjust the run:
#   # app-settings: {JSON}       merged over the app settings written below
#   # backend-settings: {JSON}   given to the backend as its --settings file
#   # devices: PROFILE ...       the device profiles the scenario is played at (ctest runs it once
#                                at each: e2e.NAME at the first, e2e.NAME.PROFILE at the others)
#   # then-run: FILE             after the scenario, start velmora again with the same documents
#                                folder and backend and play FILE (beside the scenario; a file
#                                that is not itself a *.scenario, so ctest does not run it alone)
#   # scan-shot: FILE TEXT       after the run, a barcode scanner (zbarimg) must read TEXT off
#                                the screenshot FILE
#   # expect-logged: SCRIPT QUERY N [KEY=VALUE ...]   the backend answered exactly N requests of
#                                that script and query (Dato0; None for a script without) with 200,
#                                counting only those whose form holds every KEY=VALUE given; the
#                                line may repeat
# With E2E_FRAME_LOGS=1 in the environment, velmora writes its frame log to OUTDIR/frames.jsonl
# (and the then-run's to OUTDIR/frames-then.jsonl), for scripts/frame-log-summary.
# Fails when velmora exits non-zero, or when any request the backend logged has a "deviation"
# (the app sent something other than what the backend expects of it).
set -euo pipefail

if [[ $# -ne 4 && $# -ne 5 ]]; then
  echo "usage: $0 VELMORA BACKEND SCENARIO OUTDIR [DEVICE]" >&2
  exit 2
fi
velmora=$1
backend=$2
scenario=$3
out=$4
device=${5:-}

log() { printf 'e2e: %s\n' "$*" >&2; }

rm -rf "$out"
mkdir -p "$out/data" "$out/docs" "$out/shots"

# Header directives (only the comment block at the top counts).
header_value() {
  awk -v key="$1" '
    /^#/ { line = $0; sub(/^#[ \t]*/, "", line)
           if (index(line, key ":") == 1) { sub(key ":[ \t]*", "", line); print line; exit } next }
    /^[ \t]*$/ { next }
    { exit }' "$scenario"
}
app_settings=$(header_value app-settings)
backend_settings=$(header_value backend-settings)
then_run=$(header_value then-run)
scan_shot=$(header_value scan-shot)
if [[ -z "$device" ]]; then
  read -r device _ <<<"$(header_value devices)" || true
fi
device=${device:-phone}

backend_args=(--port 0 --data "$out/data" --reset)
if [[ -n "$backend_settings" ]]; then
  printf '%s\n' "$backend_settings" >"$out/backend-settings.json"
  backend_args+=(--settings "$out/backend-settings.json")
fi

"$backend" "${backend_args[@]}" >"$out/backend.out" 2>"$out/backend.err" &
backend_pid=$!
stop_backend() {
  if [[ -n "${backend_pid:-}" ]] && kill -0 "$backend_pid" 2>/dev/null; then
    kill -TERM "$backend_pid" 2>/dev/null || true
    wait "$backend_pid" 2>/dev/null || true
  fi
  backend_pid=
}
trap stop_backend EXIT

# Wait for "listening on 127.0.0.1:PORT".
port=
for _ in $(seq 1 200); do
  if line=$(grep -m1 -E '^listening on 127\.0\.0\.1:[0-9]+$' "$out/backend.out" 2>/dev/null); then
    port=${line##*:}
    break
  fi
  if ! kill -0 "$backend_pid" 2>/dev/null; then
    log "the backend exited before listening:"
    cat "$out/backend.err" >&2
    exit 1
  fi
  sleep 0.05
done
if [[ -z "$port" ]]; then
  log "the backend did not report its port within 10 s"
  exit 1
fi

# Every address the app uses points at the backend.
python3 "$(dirname "$0")/app_settings.py" "$port" "$out/settings.json" "$app_settings"

frame_log=()
then_frame_log=()
if [[ "${E2E_FRAME_LOGS:-}" == 1 ]]; then
  frame_log=(--frame-log "$out/frames.jsonl")
  then_frame_log=(--frame-log "$out/frames-then.jsonl")
fi

status=0
"$velmora" --headless --device "$device" --settings "$out/settings.json" --documents "$out/docs" \
  --script "$scenario" --shots "$out/shots" ${frame_log[@]+"${frame_log[@]}"} >"$out/velmora.out" 2>"$out/velmora.err" || status=$?
if [[ $status -eq 0 && -n "$then_run" ]]; then
  # The app's next start: same device, same documents folder, same backend state.
  "$velmora" --headless --device "$device" --settings "$out/settings.json" --documents "$out/docs" \
    --script "$(dirname "$scenario")/$then_run" --shots "$out/shots" ${then_frame_log[@]+"${then_frame_log[@]}"} \
    >>"$out/velmora.out" 2>>"$out/velmora.err" || status=$?
fi
stop_backend

if [[ $status -ne 0 ]]; then
  log "velmora exited with status $status; its last lines:"
  grep -v '^pushwoosh: version check failed' "$out/velmora.err" | tail -20 >&2 || true
  if [[ -s "$out/shots/layout-report.txt" ]]; then
    log "the layout check's report:"
    cat "$out/shots/layout-report.txt" >&2
  fi
fi

if [[ $status -eq 0 && -n "$scan_shot" ]]; then
  read -r scan_file scan_text <<<"$scan_shot"
  scanned=$(zbarimg -q --raw "$out/shots/$scan_file" 2>/dev/null || true)
  if [[ "$scanned" != "$scan_text" ]]; then
    log "a scanner read '${scanned}' off $scan_file, not '$scan_text'"
    status=1
  fi
fi

# Any request the backend did not expect fails the run.
if [[ -f "$out/data/requests.jsonl" ]]; then
  if ! python3 - "$out/data/requests.jsonl" <<'EOF'
import json, sys
bad = 0
with open(sys.argv[1]) as f:
    for n, line in enumerate(f, 1):
        line = line.strip()
        if not line:
            continue
        try:
            rec = json.loads(line)
        except ValueError:
            print(f"e2e: requests.jsonl line {n} is not JSON", file=sys.stderr)
            bad += 1
            continue
        if "deviation" in rec:
            print(f"e2e: request {n} {rec.get('method', '')} {rec.get('path', '')}: {rec['deviation']}",
                  file=sys.stderr)
            bad += 1
sys.exit(1 if bad else 0)
EOF
  then
    [[ $status -ne 0 ]] || status=1
  fi
fi

# What the backend must have been asked, by script and query.
expected_logged=$(awk '/^#/ { line = $0; sub(/^#[ \t]*/, "", line)
                               if (index(line, "expect-logged:") == 1) { sub("expect-logged:[ \t]*", "", line); print line }
                               next }
                       /^[ \t]*$/ { next }
                       { exit }' "$scenario")
if [[ -n "$expected_logged" ]]; then
  if ! python3 - "$out/data/requests.jsonl" "$expected_logged" <<'EOF'
import json, sys
records = []
with open(sys.argv[1]) as f:
    for line in f:
        if line.strip():
            records.append(json.loads(line))
bad = 0
for want in sys.argv[2].splitlines():
    script, query, count, *pairs = want.split()
    wanted = [tuple(p.split("=", 1)) for p in pairs]
    got = sum(1 for r in records
              if r.get("script") == script and str(r.get("query")) == query and r.get("status") == 200
              and all(list(kv) in r.get("form", []) for kv in wanted))
    if got != int(count):
        print(f"e2e: expected {count} answered requests of {script} query {query} {' '.join(pairs)}, "
              f"the backend logged {got}", file=sys.stderr)
        bad += 1
sys.exit(1 if bad else 0)
EOF
  then
    [[ $status -ne 0 ]] || status=1
  fi
fi

if [[ $status -eq 0 ]]; then
  log "passed: $(basename "$scenario") at the $device profile (shots in $out/shots)"
fi
exit "$status"
