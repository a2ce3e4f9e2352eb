#!/usr/bin/env python3
"""The same game natively and as wasm under node: every run of determinism.json gives the same
dump byte for byte, and `check --play` of its levels prints the same lines.
Usage: determinism.py ROOT NATIVE_LANERUSH WASM_LANERUSH_JS"""
import json
import subprocess
import sys

root, native, wasm = sys.argv[1:4]
node = ["node", "--no-experimental-fetch", "--stack-size=4000", wasm]
table = json.load(open(f"{root}/web/test/determinism.json"))
failures = 0


def run(program, args):
    r = subprocess.run(program + args, cwd=root, capture_output=True, timeout=600)
    return r.returncode, r.stdout, r.stderr


for case in table["runs"]:
    args = ["run", case["scene"], "--seed", str(case["seed"]), "--frames", str(case["frames"]),
            "--input", case["input"], "--dump", "-"]
    a, b = run([native], args), run(node, args)
    name = f'{case["scene"]} seed {case["seed"]} {case["frames"]} frames'
    if a[0] != 0 or b[0] != 0:
        print(f"FAIL {name}: exit {a[0]} native, {b[0]} wasm\n{a[2].decode()}{b[2].decode()}")
        failures += 1
    elif a[1] != b[1]:
        at = next(i for i, (x, y) in enumerate(zip(a[1], b[1])) if x != y) if min(len(a[1]), len(b[1])) else 0
        print(f"FAIL {name}: dumps differ from byte {at} ({len(a[1])} and {len(b[1])} bytes)")
        print("  native:", a[1][max(0, at - 80):at + 80].decode(errors="replace"))
        print("  wasm:  ", b[1][max(0, at - 80):at + 80].decode(errors="replace"))
        failures += 1
    else:
        print(f"ok   {name}: {len(a[1])} bytes the same")

args = ["check", "--play"] + table["checkPlay"]
a, b = run([native], args), run(node, args)
if (a[0], a[1]) != (b[0], b[1]):
    print(f"FAIL check --play: exit {a[0]} native, {b[0]} wasm")
    print("  native:", a[1].decode(errors="replace")[:2000], a[2].decode(errors="replace")[:500])
    print("  wasm:  ", b[1].decode(errors="replace")[:2000], b[2].decode(errors="replace")[:500])
    failures += 1
else:
    print(f"ok   check --play {' '.join(table['checkPlay'])}: {len(a[1].splitlines())} lines the same")
sys.exit(1 if failures else 0)
