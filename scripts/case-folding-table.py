#!/usr/bin/env python3
"""Prints the run table of platform/CaseFolding.cpp: Unicode simple case
folding (CaseFolding.txt status C and S) from Python's character database."""
import sys, unicodedata

fold = {}
for c in range(0x110000):
    ch = chr(c)
    full = ch.casefold()
    if len(full) == 1:
        if full != ch:
            fold[c] = ord(full)
    else:  # status F: the simple mapping, where there is one, is the lower-case letter
        low = ch.lower()
        if len(low) == 1 and low != ch:
            fold[c] = ord(low)

runs = []
left = sorted(fold)
done = set()
for a in left:
    if a in done:
        continue
    d = fold[a] - a
    best = (a, a, 1)
    for stride in (1, 2):
        last = a
        while (last + stride) in fold and fold[last + stride] - (last + stride) == d \
                and (last + stride) not in done:
            last += stride
        if last > best[1]:
            best = (a, last, stride)
            break  # a run of neighbours is never split into two interleaved runs
    for c in range(best[0], best[1] + 1, best[2]):
        done.add(c)
    runs.append((best[0], best[1], d, best[2]))

runs.sort()
for i in range(1, len(runs)):
    assert runs[i][0] > runs[i - 1][1], "runs must not overlap (binary search)"
def look(c):
    for a, b, d, s in runs:
        if a <= c <= b and (c - a) % s == 0:
            return c + d
    return c
assert all(look(c) == fold.get(c, c) for c in range(0x110000))
print(f"// Unicode {unicodedata.unidata_version}: {len(fold)} letters in {len(runs)} runs.")
for a, b, d, s in runs:
    print(f"    {{0x{a:04X}, 0x{b:04X}, {d}, {s}}},")
