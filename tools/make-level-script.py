#!/usr/bin/env python3
"""Makes an input script that wins a match-three level in a headless run of the game.

The player is the game itself: the program runs again and again on a copy of the data folder, each
time with the script so far and a frame count that ends the run where the next move is to be made.
Closing the program saves the running level into the profile, so the board, the time left and the
hints seen are read back from Storage.xml. The next move is chosen on that board: the swap whose
lines (and the lines that follow from the pieces falling) wash away the most paint, break locks
over paint, make bonus pieces or set them off where paint is. A hint box left open (a new hint, or
a clock that stood still) is sent away with a click beside the board before the move. Runs at a
fixed step and seed play the same way every time, so the script replays the win.

Example (the level 1 win of the field's run tests):
  tools/make-level-script.py --program build-test/Marivel --data data \\
      --profile tests/match3/fixtures/field_profile.xml \\
      --prefix tests/match3/fixtures/level1_prefix.txt --step 50 --origin 248,188 \\
      --out tests/match3/fixtures/level1_win.txt
"""

import argparse
import sys

from levelplay import Game, Pace, last_frame, play_level, stored_int


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the game program")
    parser.add_argument("--data", required=True, help="the game's data folder")
    parser.add_argument("--profile", required=True, help="Storage.xml the runs start from")
    parser.add_argument("--home", action="store_true",
                        help="the profile is the player's own (in the profile folder), not the data folder's seed")
    parser.add_argument("--dev", action="store_true", help="dev=true in the copied settings.ini")
    parser.add_argument("--dismiss", help="window pixels X,Y clicked to send a hint box away before a move")
    parser.add_argument("--always-dismiss", action="store_true", help="click there before every move")
    parser.add_argument("--dismiss-frames", type=int, default=10, help="frames from that click to the move")
    parser.add_argument("--prefix", required=True, help="the events up to and with the level's first press")
    parser.add_argument("--step", type=int, default=50, help="the fixed step in milliseconds")
    parser.add_argument("--seed", type=int, help="the program's --seed")
    parser.add_argument("--origin", required=True, help="window pixels X,Y of the board's top left corner")
    parser.add_argument("--cell", type=int, default=44, help="cell size in window pixels")
    parser.add_argument("--wait", type=int, default=30, help="frames from one move to the next")
    parser.add_argument("--moves", type=int, default=60, help="most moves before giving up")
    parser.add_argument("--win-frames", type=int, default=100,
                        help="frames a win may take before the profile moves on")
    parser.add_argument("--out", required=True, help="the script to write")
    args = parser.parse_args()
    origin = tuple(int(v) for v in args.origin.split(","))
    dismiss = tuple(int(v) for v in args.dismiss.split(",")) if args.dismiss else None

    with open(args.prefix) as f:
        prefix = f.read()
    game = Game(args.program, args.data, args.profile, args.home, args.step, args.seed, args.dev)
    try:
        pace = Pace(args.wait, dismiss, args.dismiss_frames, args.always_dismiss, args.cell)
        level = stored_int(game.run(prefix, last_frame(prefix) + 1), "LevelNumber")
        events, frame, result = play_level(game, prefix, last_frame(prefix) + args.wait, origin, pace, args.moves)
        stored = game.run(events, frame + args.win_frames)
        if stored_int(stored, "LevelNumber") == level:
            sys.exit("the paint is gone at frame %d but the level is not won %d frames later" %
                     (frame, args.win_frames))
        with open(args.out, "w") as f:
            f.write("# Made by tools/make-level-script.py %s\n"
                    "# Remake it when the level, the way to it or the game's random draws change.\n"
                    % " ".join(sys.argv[1:]))
            f.write(events)
        print("%d runs; %d moves; the level is won by frame %d" % (game.runs, result.moves, frame))
    finally:
        game.close()


if __name__ == "__main__":
    main()
