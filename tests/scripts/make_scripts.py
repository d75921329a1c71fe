#!/usr/bin/env python3
# make_scripts.py: writes walkthrough.txt and shots.txt, the two headless scripts that walk the whole game.
#
# Both scripts are the same walk (shots.txt adds a screenshot of every scene): loading, title, main
# menu, level choice, a level quit early and continued to its end, a new high score typed on the
# on-screen keyboard, the table, options (sound off), help, about, and Exit from the main menu.
#
# The level is played blind: each pick taps one cell of a fixed pseudo-random walk over the board
# twice (highlight, then pick). With the tests' fixed --seed the run repeats exactly; if a change to
# the game's random draws ever leaves the score below the level 1 table, choose another PATTERN.
#
#   python3 tests/scripts/make_scripts.py      (from the source folder)

import os

PATTERN = 3      # the first state of the walk over the cells
PAUSE = 0.3      # seconds after each pick; taps while the stones still fall are simply lost
FIRST_STRETCH = 20.0
REST_OF_LEVEL = 265.0

BOARD_LEFT, BOARD_TOP, CELL = 12, 52, 24
GRID_LEFT, GRID_TOP, KEY_W, KEY_H = 9, 85, 22, 17  # the name entry's key grid and its cells


def picks(seconds, state):
    lines = []
    t = 0.0
    while t < seconds:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        x = BOARD_LEFT + ((state >> 8) % 9) * CELL + CELL // 2
        y = BOARD_TOP + ((state >> 16) % 10) * CELL + CELL // 2
        lines += [f"tap {x} {y}", "wait 0.1", f"tap {x} {y}", f"wait {PAUSE}"]
        t += 0.1 + PAUSE
    return lines, state


def key(cell):
    x = GRID_LEFT + (cell % 10) * KEY_W + KEY_W // 2
    y = GRID_TOP + (cell // 10) * KEY_H + KEY_H // 2
    return x, y


def typed(text):
    lines = []
    for ch in text:
        if ch == "\b":
            x, y = key(95)
            lines += [f"tap {x} {y}".ljust(26) + "# Back", "wait 0.2"]
        else:
            x, y = key(ord(ch) - 32)
            lines += [f"tap {x} {y}".ljust(26) + f"# {ch}", "wait 0.2"]
    return lines


def note(command, comment):
    return command.ljust(26) + "# " + comment


def walk(shots):
    def shot(name):
        return [f"shot shots/{name}.png"] if shots else []

    first, state = picks(FIRST_STRETCH, PATTERN)
    rest, _ = picks(REST_OF_LEVEL, state)
    end_x, end_y = key(98)  # End covers columns 8 and 9 of the last row
    L = ["wait 1"] + shot("01-load") + [
        note("wait 3.5", "the loading scene: logo and progress bar for four seconds"),
        "wait 1.5"] + shot("02-title") + [
        note("tap 120 160", "the title: a touch skips it"),
        "wait 1.5"] + shot("03-mainmenu") + [
        note("tap 120 109", "the main menu: Play, selected from the start, confirmed by one tap"),
        "wait 1.5"] + shot("04-chooselevel") + [
        note("tap 120 118", "the level choice without a saved game: level 1, selected"),
        note("wait 2", "the board fills"),
        "",
        "# a first stretch of the level"] + first + [
        "tap 120 160",
        "wait 0.1"] + shot("05-gameplay") + [
        "",
        "# quit early: the quit button, then yes; the game is saved and the title follows",
        "tap 215 310",
        "wait 0.5"] + shot("06-quit") + [
        "tap 72 174",
        "wait 1.5",
        note("tap 120 160", "the title again"),
        "wait 1.5",
        note("tap 120 109", "Play"),
        "wait 1.5"] + shot("07-continue") + [
        note("tap 120 98", "the level choice now offers the saved game: continue, selected"),
        "wait 1",
        "",
        "# the rest of the level, from its saved clock"] + rest + [
        "",
        note("wait 25", "the clock passes 303 s: the high scores ask for a name"),
        "",
        "# the on-screen keyboard: R I D E X, Back, R, then End twice"] + typed("RIDEX\bR") + shot("08-nameentry") + [
        note(f"tap {end_x} {end_y}", "End: selected"),
        "wait 0.3",
        note(f"tap {end_x} {end_y}", "End: the name is kept"),
        note("wait 12", "the table scrolls up to the new entry")] + shot("09-highscores") + [
        note("tap 176 295", "Back, selected from the start"),
        "wait 2",
        "",
        note("tap 120 217", "the main menu: Options, selected by a first tap"),
        "wait 0.3",
        note("tap 120 217", "and confirmed by a second"),
        "wait 1.5"] + shot("10-options") + [
        note("tap 120 173", "sound off, selected"),
        "wait 0.3",
        note("tap 120 173", "and confirmed: saved, the music stops"),
        "wait 2",
        "",
        note("tap 120 181", "Help"),
        "wait 0.3",
        "tap 120 181",
        note("wait 10", "the instructions rise into the box")] + shot("11-help") + [
        note("tap 176 295", "Back"),
        "wait 2",
        "",
        note("tap 120 253", "About"),
        "wait 0.3",
        "tap 120 253",
        note("wait 8", "the short text rises and rests on the box's bottom")] + shot("12-about") + [
        note("tap 176 295", "Back"),
        "wait 2",
        "",
        note("tap 120 289", "Exit"),
        "wait 0.3",
        "tap 120 289"]
    if shots:
        return L + ["# the end of the script closes the window"]
    return L + [
        note("wait 3", "the menu plays out and the game ends"),
        note("wait 1", "never reached: the test checks that the game ended first")]


HEADERS = {
    "walkthrough.txt": [
        "# walkthrough.txt: the whole game walked through like a player, on the generated data pack.",
        "# Written by make_scripts.py. Run by the scene tests with a fixed --seed in a scratch program",
        "# folder; WalkthroughRun.cmake checks the exit status, that the main menu's Exit ended the game,",
        "# the new high score in \"Data\\Highscore.dat\" and the sound setting 0 in \"Data\\Sound.dat\".",
    ],
    "shots.txt": [
        "# shots.txt: the walk-through with a screenshot of every scene, into shots/ of the working folder.",
        "# Written by make_scripts.py; run by `make shots`.",
    ],
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, header in HEADERS.items():
        body = walk(shots=name == "shots.txt")
        with open(os.path.join(here, name), "w") as out:
            out.write("\n".join(header + [""] + body) + "\n")


if __name__ == "__main__":
    main()
