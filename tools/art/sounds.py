#!/usr/bin/env python3
"""Synthesises the game's six sounds into assets/Resources/Audio/ as 16-bit mono WAV files,
using only the standard library. Every voice has a soft attack and an exponential release so
nothing clicks; the music loop is rendered onto a ring buffer of exactly its length, so tails
that run past the end wrap to the start and the loop joins without a seam.

Usage: python3 tools/art/sounds.py [--only NAME ...]
"""

import argparse
import math
import os
import random
import struct
import wave

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Resources", "Audio")
RATE = 44100
TAU = 2 * math.pi


def note(name):
    """'C5' -> frequency in Hz."""
    names = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave + 1) - 69) / 12.0)


class Track:
    def __init__(self, seconds, loop=False):
        self.n = int(round(seconds * RATE))
        self.buf = [0.0] * self.n
        self.loop = loop

    def add(self, start, samples, gain=1.0):
        i0 = int(round(start * RATE))
        buf, n = self.buf, self.n
        for k, s in enumerate(samples):
            i = i0 + k
            if i >= n:
                if not self.loop:
                    break
                i %= n
            buf[i] += s * gain

    def write(self, path, peak=0.8):
        m = max(1e-9, max(abs(v) for v in self.buf))
        k = peak / m
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, v * k)) * 32767)) for v in self.buf))


def env(t, attack, decay):
    """Soft attack (raised sine), then exponential decay with time constant `decay`."""
    if t < attack:
        return 0.5 - 0.5 * math.cos(math.pi * t / attack)
    return math.exp(-(t - attack) / decay)


def voice(freq, seconds, partials, attack=0.004, decay=0.3, bend=0.0, bend_time=0.05, vibrato=0.0, fade=0.03):
    """Additive voice: partials are (ratio, amplitude, decay factor). `bend` starts the pitch that
    many semitones off and glides to it; the last `fade` seconds fade to silence."""
    n = int(seconds * RATE)
    out = []
    phases = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq * 2 ** (bend * math.exp(-t / bend_time) / 12.0) if bend else freq
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * 5.5 * t) * min(1, t / 0.2)
        s = 0.0
        for j, (ratio, amp, dk) in enumerate(partials):
            phases[j] += TAU * f * ratio / RATE
            s += amp * math.sin(phases[j]) * env(t, attack, decay * dk)
        tail = seconds - t
        if tail < fade:
            s *= tail / fade
        out.append(s)
    return out


MARIMBA = [(1, 1.0, 1.0), (4.0, 0.25, 0.25), (10.0, 0.06, 0.1)]
BELL = [(1, 1.0, 1.0), (2.76, 0.45, 0.5), (5.4, 0.2, 0.25), (8.93, 0.08, 0.15)]
SOFT = [(1, 1.0, 1.0), (2, 0.3, 0.8), (3, 0.12, 0.6)]
PAD = [(1, 1.0, 1.0), (2, 0.35, 1.0), (3, 0.15, 1.0), (1.003, 0.6, 1.0)]


def click():
    tr = Track(0.09)
    tr.add(0, voice(1320, 0.08, [(1, 1, 1), (2.5, 0.3, 0.5)], attack=0.0015, decay=0.018, bend=5, bend_time=0.01))
    return tr


def tap():
    tr = Track(0.22)
    tr.add(0, voice(note("A5"), 0.2, MARIMBA, attack=0.002, decay=0.06, bend=-3, bend_time=0.015))
    tr.add(0.035, voice(note("E6"), 0.18, MARIMBA, attack=0.002, decay=0.05), 0.6)
    return tr


def star():
    tr = Track(0.6)
    tr.add(0, voice(note("E6"), 0.55, BELL, attack=0.002, decay=0.16), 0.8)
    tr.add(0.06, voice(note("B6"), 0.5, BELL, attack=0.002, decay=0.14), 0.6)
    return tr


def victory():
    tr = Track(2.4)
    seq = ["C5", "E5", "G5", "C6"]
    for i, nm in enumerate(seq):
        tr.add(i * 0.12, voice(note(nm), 0.8, MARIMBA, decay=0.22), 0.8)
    for nm in ("C5", "E5", "G5", "C6", "E6"):
        tr.add(0.5, voice(note(nm), 1.85, BELL, attack=0.004, decay=0.6), 0.35)
        tr.add(0.5, voice(note(nm) / 2, 1.85, SOFT, attack=0.05, decay=0.8), 0.2)
    tr.add(0.5, voice(note("C3"), 1.8, SOFT, attack=0.01, decay=0.5), 0.5)
    return tr


def failure():
    tr = Track(1.7)
    for i, nm in enumerate(("G4", "F#4", "F4")):
        tr.add(i * 0.28, voice(note(nm), 0.3, SOFT, attack=0.02, decay=0.25, vibrato=0.004), 0.7)
    tr.add(0.84, voice(note("E4"), 0.85, SOFT, attack=0.02, decay=0.45, vibrato=0.012), 0.8)
    tr.add(0.84, voice(note("C3"), 0.85, SOFT, attack=0.03, decay=0.5), 0.35)
    return tr


def music():
    """Eight bars at 100 beats a minute: C - Am - F - G twice, with bass, pad, a marimba
    arpeggio and a light shaker; the second pass varies the melody."""
    bpm = 100
    beat = 60.0 / bpm
    bars = 8
    tr = Track(bars * 4 * beat, loop=True)
    chords = [("C3", ["C4", "E4", "G4"], ["C5", "E5", "G5", "E5"]),
              ("A2", ["A3", "C4", "E4"], ["A4", "C5", "E5", "C5"]),
              ("F2", ["F3", "A3", "C4"], ["F4", "A4", "C5", "A4"]),
              ("G2", ["G3", "B3", "D4"], ["G4", "B4", "D5", "B4"])]
    melody_b = [["E5", "G5", "C6", "G5"], ["E5", "A5", "C6", "A5"], ["F5", "A5", "C6", "F5"], ["D5", "G5", "B5", "D6"]]
    rnd = random.Random(7)
    cache = {}

    def cached(key, make):
        if key not in cache:
            cache[key] = make()
        return cache[key]

    for bar in range(bars):
        root, pad, arp = chords[bar % 4]
        if bar >= 4:
            arp = melody_b[bar % 4]
        t0 = bar * 4 * beat
        for b in (0, 2):
            tr.add(t0 + b * beat, cached(("bass", root), lambda: voice(note(root), 1.1, SOFT, attack=0.01, decay=0.35)), 0.55)
        for nm in pad:
            tr.add(t0, cached(("pad", nm), lambda: voice(note(nm), 4 * beat + 0.4, PAD, attack=0.35, decay=2.5, fade=0.4)), 0.09)
        for k in range(8):
            nm = arp[k % 4]
            accent = 1.0 if k % 2 == 0 else 0.7
            tr.add(t0 + k * beat / 2, cached(("mar", nm), lambda: voice(note(nm), 0.5, MARIMBA, decay=0.12)), 0.22 * accent)
        for k in range(8):
            n = int(0.035 * RATE)
            hit = [rnd.uniform(-1, 1) * math.exp(-i / (0.008 * RATE)) for i in range(n)]
            # A first difference brightens the noise like a shaker.
            hit = [hit[i] - (hit[i - 1] if i else 0) for i in range(n)]
            tr.add(t0 + k * beat / 2 + beat / 4, hit, 0.025 if k % 2 else 0.015)
    return tr


CLIPS = {
    "按钮点击音效": (click, 0.6),
    "物件点击整理音效": (tap, 0.7),
    "星星收集音效": (star, 0.55),
    "胜利提示音效": (victory, 0.75),
    "失败提示音效": (failure, 0.65),
    "背景音乐": (music, 0.5),
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", nargs="*")
    a = ap.parse_args()
    for name in a.only or CLIPS:
        make, peak = CLIPS[name]
        make().write(os.path.join(OUT, name + ".wav"), peak)
        print("wrote Audio/%s.wav" % name)


if __name__ == "__main__":
    main()
