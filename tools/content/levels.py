"""Level, model, title and user-level tables of the game, and the formulas behind them.

Run `python3 tools/content/generate.py` to rewrite the JSON tables under
assets/Resources/Automatic/ from this file and texts.py.
"""

import math

LEVELS = 100
TRAY_SLOTS = 7


def pool_size(level):
    """Kinds a level may draw from: 20, and six more every ten levels."""
    return (level - 1) // 10 * 6 + 20


def kinds(level):
    """Object kinds of a level.

    Level 1 is the guide (its three kinds are fixed). From level 2 the count follows
    3 + 71 * t^0.9 with t = (level - 1) / 99, rounded half up: 4 kinds at level 2, 12 at level 11,
    about 40 at level 50 and 74 (the whole pool) at level 100; never above the pool.
    """
    if level == 1:
        return 3
    t = (level - 1) / (LEVELS - 1)
    return min(pool_size(level), max(4, int(3 + 71 * t ** 0.9 + 0.5)))


# The pace the level times are made for, a person's: a tap on the heap every second, and a
# longer look (1.75 s) before the tap that starts a new kind, where the player searches the
# heap for the next triple. One look a triple gives 1.25 s an object; tray flights that end
# after the next tap was due bring it to 1.27 s. The difficulty report's bot plays at this
# pace (scripts/difficulty.sh, --pace person) and measures 1.26-1.28 s an object at every level.
SECONDS_PER_OBJECT = 1.27


def needed_seconds(level):
    return 3 * kinds(level) * SECONDS_PER_OBJECT


def seconds_left(level):
    """What a player at that pace has left when the heap is cleared: 63 s at level 2, falling
    evenly to 35 s at level 100, so that every level is a little tighter than the last. The
    first levels (up to 5) keep the 90 s a level is never below, and so leave more (75 s at
    level 2, falling 4 s a level)."""
    t = (level - 1) / (LEVELS - 1)
    return 35 + 28 * (1 - t)


def time_limit(level):
    """Seconds of the level: the needed time plus the time left above, to the whole second,
    at least 90 s. Level 1 (the guide) has 120 s. Stays well under an hour (the table's hour
    field is not counted)."""
    if level == 1:
        return 120
    return max(90, int(round(needed_seconds(level) + seconds_left(level))))


def clock(seconds):
    return "00:{:02d}:{:02d}".format(seconds // 60, seconds % 60)


def level_records():
    return [{"Id": lv, "time": clock(time_limit(lv)), "count": kinds(lv)}
            for lv in range(1, LEVELS + 1)]


# Kinds in the order they unlock: 20 from level 1, then six per ten levels, each group a
# theme of its own so new kinds stand out. The first three (the guide level) are the most
# distinct shapes and colours: a red apple, a yellow banana, purple grapes.
MODELS = [
    # from level 1
    "Apple", "Banana", "Grapes", "Orange", "Watermelon", "Pear", "Cherry", "Pineapple",
    "Strawberry", "Donut", "Cupcake", "Lollipop", "TeddyBear", "RubberDuck", "SoccerBall",
    "ToyCar", "Dice", "Hammer", "Starfish", "Fish",
    # level 11: vegetables
    "Carrot", "Tomato", "Eggplant", "Corn", "Mushroom", "Broccoli",
    # level 21: sweets
    "Candy", "IceCream", "ChocolateBar", "Cookie", "Macaron", "CakeSlice",
    # level 31: sea life
    "Shell", "Crab", "Octopus", "Turtle", "Seahorse", "Jellyfish",
    # level 41: tools
    "Screwdriver", "Saw", "Pliers", "Paintbrush", "Bolt", "TapeMeasure",
    # level 51: toys
    "Robot", "Yoyo", "SpinningTop", "Rocket", "ToyBlock", "ToyTrain",
    # level 61: kitchen
    "Mug", "Teapot", "FryingPan", "Whisk", "Bowl", "Fork",
    # level 71: music and sport
    "Guitar", "Trumpet", "Drum", "Bell", "TennisRacket", "Trophy",
    # level 81: nature
    "MapleLeaf", "Sunflower", "Cactus", "Acorn", "PineCone", "Feather",
    # level 91: treasure
    "Crown", "Diamond", "Key", "Ring", "Goblet", "Hourglass",
]


def model_records():
    return [{"Id": i + 1, "Name": name} for i, name in enumerate(MODELS)]


# Titles: (key, internal name, min, max, icon). Early ranks come quickly, later ones take longer.
TITLES = [
    ("Title_Apprentice", "apprentice", 1, 5, "rank01"),
    ("Title_Squire", "squire", 6, 10, "rank02"),
    ("Title_Knight", "knight", 11, 18, "rank03"),
    ("Title_Baron", "baron", 19, 26, "rank04"),
    ("Title_Viscount", "viscount", 27, 35, "rank05"),
    ("Title_Count", "count", 36, 45, "rank06"),
    ("Title_Marquis", "marquis", 46, 56, "rank07"),
    ("Title_Duke", "duke", 57, 68, "rank08"),
    ("Title_Grand_Duke", "grand_duke", 69, 82, "rank09"),
    ("Title_Monarch", "monarch", 83, 100, "rank10"),
]


def title_records():
    return [{"Id": i + 1, "key": k, "name": n, "min": lo, "max": hi, "icon": icon}
            for i, (k, n, lo, hi, icon) in enumerate(TITLES)]


GOLD, SHAKE, TIME_FREEZE, MAGNIFIER = 0, 1, 2, 3


def star_num(user_level):
    """Stars to collect at a user level: 20 at level 1 (what a new record asks without reading
    the table), then 0.75 more per level, up to 94 at level 100. The whole ladder (levels 1-99)
    asks about 5,600 stars, what a player who chains a combo now and then (1.3 stars a triple)
    collects over the 100 levels, so the top rank arrives with the last levels."""
    return 20 + int(0.75 * (user_level - 1) + 0.5)


def reward(user_level):
    """Every tenth level a magnifier (two from 50), every fifth a time freeze, levels ending in
    3 or 8 a shake (two from 50); the rest gold, 100 rising by 10 a level."""
    big = 2 if user_level >= 50 else 1
    if user_level % 10 == 0:
        return MAGNIFIER, big
    if user_level % 5 == 0:
        return TIME_FREEZE, 1
    if user_level % 10 in (3, 8):
        return SHAKE, big
    return GOLD, 100 + 10 * (user_level - 1)


def user_level_records():
    out = []
    for lv in range(1, LEVELS + 1):
        t, c = reward(lv)
        out.append({"Id": lv, "type": t, "count": c, "starNum": star_num(lv)})
    return out


def expected_stars(level, stars_per_triple=1.3):
    """Stars a competent player takes from a level: each triple sends the combo count (1, or
    more within a second of the previous combine); plus one star per full 30 s left."""
    k = kinds(level)
    left = max(0.0, time_limit(level) - needed_seconds(level))
    return k * stars_per_triple + int(left // 30)
