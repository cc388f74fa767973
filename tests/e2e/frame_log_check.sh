#!/usr/bin/env bash
# Plays one scenario with the frame log on and checks the log: one JSON line per drawn frame, the
# first carrying the start-up, later ones naming the taps and replies their work followed, and the
# summary script reading it.
#
#   frame_log_check.sh VELMORA BACKEND SCENARIO OUTDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$4
E2E_FRAME_LOGS=1 "$here/run_scenario.sh" "$1" "$2" "$3" "$out"
python3 - "$out/frames.jsonl" <<'PY'
import json, sys
frames = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
def fail(why):
    sys.exit(f"frame log: {why}")
if len(frames) < 10:
    fail(f"only {len(frames)} frames")
for n, f in enumerate(frames, 1):
    if set(f) != {"ms", "cause"} or not isinstance(f["ms"], (int, float)) or not isinstance(f["cause"], str):
        fail(f"line {n} is not a frame: {f}")
    if f["ms"] < 0:
        fail(f"line {n} has negative work: {f}")
if frames[0]["cause"] != "start" or frames[0]["ms"] <= 0:
    fail(f"the first frame does not carry the start-up: {frames[0]}")
causes = {f["cause"] for f in frames}
if not any(c.startswith("reply /") for c in causes):
    fail(f"no frame follows a reply: {sorted(causes)}")
# A tap whose screen changes at once (the document types opening) names the frame that shows it.
if 'tap text "Tipo de Documento"' not in causes:
    fail(f"no frame follows the tap on the document type: {sorted(causes)}")
if any("127.0.0.1" in c for c in causes):
    fail("a reply's cause names the backend's host")
PY
summary=$(python3 "$here/../../scripts/frame-log-summary" "$out/frames.jsonl")
grep -q "99th percentile" <<<"$summary" || { echo "$summary" >&2; exit 1; }
grep -q "worst openings:" <<<"$summary" || { echo "$summary" >&2; exit 1; }
echo "frame log: $(grep -c . "$out/frames.jsonl") frames checked"
