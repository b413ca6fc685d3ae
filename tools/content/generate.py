#!/usr/bin/env python3
"""Writes the configuration tables under assets/Resources/Automatic/ from levels.py and
texts.py, checking them first. Usage: python3 tools/content/generate.py"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levels  # noqa: E402
import texts  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Resources", "Automatic")


def markers(s):
    return sorted(set(re.findall(r"\{\d+\}", s)))


def check():
    keys = set()
    for row in texts.GAME_TEXTS + texts.FRAMEWORK_TEXTS:
        key, *langs = row
        assert key not in keys, "duplicate key " + key
        keys.add(key)
        assert all(l.strip() for l in langs), "empty text for " + key
        assert all(markers(l) == markers(langs[0]) for l in langs), "markers differ: " + key
    game_keys = {r[0] for r in texts.GAME_TEXTS}
    for key, *_ in levels.TITLES:
        assert key in game_keys, "title key without text " + key
    for lv in range(1, levels.LEVELS + 1):
        assert 1 <= levels.kinds(lv) <= levels.pool_size(lv), lv
    assert len(levels.MODELS) >= levels.pool_size(levels.LEVELS)
    assert len(set(levels.MODELS)) == len(levels.MODELS)


def write(name, doc):
    path = os.path.join(OUT, name + ".json")
    # One record a line: diffs of a table show the records that changed.
    parts = []
    for name_, records in doc.items():
        body = ",\n".join("    " + json.dumps(r, ensure_ascii=False) for r in records)
        parts.append("  {}: [\n{}\n  ]".format(json.dumps(name_), body) if records
                     else "  {}: []".format(json.dumps(name_)))
    with open(path, "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(parts) + "\n}\n")
    with open(path, encoding="utf-8") as f:
        assert json.load(f) == doc
    print("wrote", os.path.relpath(path, ROOT))


def main():
    check()
    os.makedirs(OUT, exist_ok=True)
    write("LevelScriptable", {"DataArray": levels.level_records()})
    write("ModelScriptable", {"DataArray": levels.model_records()})
    write("TitleScriptable", {"DataArray": levels.title_records()})
    write("UserLevelScriptable", {"DataArray": levels.user_level_records()})
    write("LocalizationScriptable", {"DataArray": [
        {"Key": k, "zh_cn": cn, "en_us": en, "ja_jp": ja, "zh_tw": tw}
        for k, en, cn, tw, ja in texts.GAME_TEXTS]})
    write("I18NResources", {"sprites": [], "texts": [
        {"id": k, "ZH_CN": cn, "ZH_TW": tw, "EN_US": en, "JA_JP": ja}
        for k, en, cn, tw, ja in texts.FRAMEWORK_TEXTS]})


if __name__ == "__main__":
    main()
