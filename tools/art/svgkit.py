"""Small helpers for writing the game's SVG art: colours, gradients, outlines, gloss."""

import math


def rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c)


def shade(h, f):
    """f < 1 darkens towards black, f > 1 lightens towards white."""
    r = rgb(h)
    if f <= 1:
        return hexc(v * f for v in r)
    t = f - 1
    return hexc(v + (255 - v) * t for v in r)


def grey(h):
    r, g, b = rgb(h)
    y = 0.3 * r + 0.59 * g + 0.11 * b
    return hexc((y * 0.8 + 40,) * 3)


class Doc:
    """One SVG document; gradient ids are unique within it."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.n = 0

    def uid(self, p="g"):
        self.n += 1
        return "%s%d" % (p, self.n)

    def vgrad(self, top, bottom, x1=0, y1=0, x2=0, y2=1):
        i = self.uid()
        self.defs.append(
            '<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
            % (i, x1, y1, x2, y2, top, bottom))
        return "url(#%s)" % i

    def rgrad(self, inner, outer, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, stops=None):
        i = self.uid()
        fx = cx if fx is None else fx
        fy = cy if fy is None else fy
        s = stops or [(0, inner, 1), (1, outer, 1)]
        st = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % t for t in s)
        self.defs.append('<radialGradient id="%s" cx="%g" cy="%g" r="%g" fx="%g" fy="%g">%s</radialGradient>'
                         % (i, cx, cy, r, fx, fy, st))
        return "url(#%s)" % i

    def add(self, s):
        self.body.append(s)

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                '<defs>%s</defs>%s</svg>' % (self.w, self.h, self.w, self.h, "".join(self.defs),
                                              "".join(self.body)))


def fill_of(d, color, dark=0.72, light=1.25):
    """A soft top-light gradient over a base colour."""
    return d.vgrad(shade(color, light), shade(color, dark))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + k * 180.0 / n)
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def rounded_star_path(cx, cy, r_out, r_in, n=5, rot=-90):
    return "M" + " L".join(star_points(cx, cy, r_out, r_in, n, rot).split(" ")) + " Z"


def arc_segment(cx, cy, r0, r1, a0, a1):
    """Annular sector path between angles a0..a1 (degrees, 0 = up, clockwise positive)."""
    def p(r, a):
        t = math.radians(a - 90)
        return cx + r * math.cos(t), cy + r * math.sin(t)
    large = 1 if (a1 - a0) % 360 > 180 else 0
    x0, y0 = p(r1, a0)
    x1, y1 = p(r1, a1)
    if r0 <= 0:
        return "M%.2f,%.2f L%.2f,%.2f A%.2f,%.2f 0 %d 1 %.2f,%.2f Z" % (cx, cy, x0, y0, r1, r1, large, x1, y1)
    x2, y2 = p(r0, a1)
    x3, y3 = p(r0, a0)
    return ("M%.2f,%.2f A%.2f,%.2f 0 %d 1 %.2f,%.2f L%.2f,%.2f A%.2f,%.2f 0 %d 0 %.2f,%.2f Z"
            % (x0, y0, r1, r1, large, x1, y1, x2, y2, r0, r0, large, x3, y3))
