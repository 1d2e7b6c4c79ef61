#!/usr/bin/env python3
"""Plays seeded horde-sim matches and checks every "no movable zombie" win: the loser's every
attack was shown (its fight or bomb) and the win came 3 s after the loser's last death.

usage: check_deciding_deaths.py HORDE_SIM [--seed N] [--matches N] [--player P ...] [--army FILE]
Prints one line per faulty match and a summary; exit 1 if any match was faulty.
"""
import argparse
import json
import subprocess
import sys


def fault_of(events):
    win = next((e for e in events if e.get("event") == "win"), None)
    if win is None:
        return "no win event"
    loser = "RightSide" if win["side"] == "LeftSide" else "LeftSide"
    started = shown = 0
    last_death = None
    for e in events:
        kind = e.get("event")
        if kind == "win":
            break
        if kind == "step" and e.get("attack") and e["piece"]["side"] == loser:
            started += 1
        if kind in ("fight", "bomb") and e["attacker"]["side"] == loser:
            shown += 1
        if kind == "death" and e["piece"]["side"] == loser:
            last_death = e["time"]
    if shown != started:
        return "an attack of the loser was never shown"
    if last_death is None:
        return "the loser lost without a death"
    after = win["time"] - last_death
    if not 2.99 <= after <= 3.03:
        return "the win came %.2f s after the last death" % after
    return ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sim")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--matches", type=int, default=208)
    parser.add_argument("--player", nargs="+", default=["random", "forward", "easy"])
    parser.add_argument("--army")
    args = parser.parse_args()
    total = wins = faulty = 0
    for player in args.player:
        command = [args.sim, "--match", "--seed", str(args.seed), "--matches", str(args.matches), "--player", player]
        if args.army:
            command += ["--army", args.army]
        out = subprocess.run(command, capture_output=True, text=True).stdout
        matches = {}
        results = []
        for line in out.splitlines():
            record = json.loads(line)
            if "event" in record:
                matches.setdefault(record["match"], []).append(record)
            elif "how" in record:
                results.append(record)
        for result in results:
            total += 1
            if result["how"] != "no movable zombie":
                continue
            wins += 1
            fault = fault_of(matches.get(result["match"], []))
            if fault:
                faulty += 1
                print("%s seed %d: %s" % (player, result["seed"], fault))
    print("matches %d, no movable zombie wins %d, shown before the win %d, faulty %d" % (total, wins, wins - faulty, faulty))
    return 1 if faulty else 0


if __name__ == "__main__":
    sys.exit(main())
