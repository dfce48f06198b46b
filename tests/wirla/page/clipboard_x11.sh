#!/usr/bin/env bash
# Copy in one running instance and paste in another through a real X
# clipboard: elements (pictures included) under our MIME type, which xclip
# lists; then text and a PNG from another program (xclip).
# Usage: clipboard_x11.sh WIRLA-HARNESS   (run under xvfb-run)
set -euo pipefail
H=$1
tmp=$(mktemp -d)
copier=""
cleanup() {
  if [ -n "$copier" ]; then kill "$copier" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=xcb
fail() { echo "FAIL: $*" >&2; exit 1; }

"$H" elements-sample "$tmp/in.bin"
convert -size 7x5 xc:'#ff8000' "$tmp/p.png"

# Instance 1 copies and keeps the clipboard.
"$H" clip-copy "$tmp/in.bin" --picture "$tmp/p.png" > "$tmp/copy.txt" &
copier=$!
for _ in $(seq 1 200); do
  grep -qx ready "$tmp/copy.txt" 2>/dev/null && break
  kill -0 "$copier" 2>/dev/null || fail "clip-copy ended early"
  sleep 0.1
done
grep -qx ready "$tmp/copy.txt" || fail "clip-copy did not get ready"
xclip -selection clipboard -t TARGETS -o > "$tmp/targets.txt"
grep -qx 'application/x-wirla7' "$tmp/targets.txt" || fail "our MIME type is not offered: $(cat "$tmp/targets.txt")"

# Instance 2 pastes the same elements, picture included.
"$H" clip-paste "$tmp/out.bin" > "$tmp/paste.txt" || fail "clip-paste failed"
grep -vx ready "$tmp/copy.txt" > "$tmp/copied.txt"
diff -u "$tmp/copied.txt" "$tmp/paste.txt" || fail "pasted elements differ from the copied ones"
grep -qx 'picture 7 x 5 #ff8000' "$tmp/paste.txt" || fail "the picture did not come across"

# Two lines of text from another program: a text frame.
printf 'first\r\nsecond' | xclip -selection clipboard -i
wait "$copier" || true
copier=""
"$H" clip-paste "$tmp/t2.bin" > "$tmp/t2.txt" || fail "text paste failed"
grep -q '^textrect ' "$tmp/t2.txt" || fail "two lines did not become a text frame: $(cat "$tmp/t2.txt")"
grep -qx 'lines first|second' "$tmp/t2.txt" || fail "frame lines: $(cat "$tmp/t2.txt")"

# One line: a text.
printf 'only one' | xclip -selection clipboard -i
"$H" clip-paste "$tmp/t1.bin" > "$tmp/t1.txt" || fail "text paste failed"
grep -q '^text ' "$tmp/t1.txt" || fail "one line did not become a text: $(cat "$tmp/t1.txt")"
grep -qx 'text only one' "$tmp/t1.txt" || fail "text: $(cat "$tmp/t1.txt")"

# A PNG: a picture.
xclip -selection clipboard -t image/png -i "$tmp/p.png"
"$H" clip-paste "$tmp/pic.bin" > "$tmp/pic.txt" || fail "picture paste failed"
grep -q '^bitmap ' "$tmp/pic.txt" || fail "the PNG did not become a picture: $(cat "$tmp/pic.txt")"
grep -qx 'picture 7 x 5 #ff8000' "$tmp/pic.txt" || fail "picture: $(cat "$tmp/pic.txt")"
echo "clipboard across instances: ok"
