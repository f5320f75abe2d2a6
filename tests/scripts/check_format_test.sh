#!/usr/bin/env bash
# The format check passes on the files this tree changed (all of them on main) and on a formatted
# copy, and fails on a misformatted copy, naming it.
set -uo pipefail
root="$1"
check="$root/scripts/check-format"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$root" && bash "$check") || fail "the tree does not pass"

cp "$root/engine/Core/src/Object.cpp" "$tmp/Formatted.cpp"
bash "$check" "$tmp/Formatted.cpp" || fail "a formatted copy does not pass"

# Same code, the other brace style and a crushed line.
sed -e 's/^\(uint32_t AcquireSlot(Object\* object)\) {$/\1\n{/' -e 's/    g_slots\[slot\].object = nullptr;/g_slots[slot].object=nullptr;/' \
    "$tmp/Formatted.cpp" > "$tmp/Misformatted.cpp"
cmp -s "$tmp/Formatted.cpp" "$tmp/Misformatted.cpp" && fail "the fixture did not change"
out="$(bash "$check" "$tmp/Formatted.cpp" "$tmp/Misformatted.cpp" 2>&1)" && fail "a misformatted copy passes"
grep -q "Misformatted.cpp" <<<"$out" || fail "the misformatted file is not listed: $out"
grep -q "Formatted.cpp$" <<<"$(grep -v Misformatted <<<"$out")" && fail "the formatted file is listed: $out"
echo "ok"
