#!/usr/bin/python3
"""answer-after-switch.py DISPLAY: after a switch to a pattern seen before, how long until the window answers
the pointer: the press on the pattern button, at once the pointer onto a colour cell of the strip, and the time
until the strip's hint band shows at the bottom of the picture (polled with XGetImage). Same window and presses
as ../shared/bench/gui-latency.py (the wall part, the colour strip, patterns 2 and 1 shown once each), then
eight switches between them. Prints the median and every figure in ms."""
import sys, time, statistics
from Xlib import display, X
from Xlib.ext import xtest
d = display.Display(sys.argv[1]); root = d.screen().root
def crop():
    return root.get_image(420, 846, 480, 14, X.ZPixmap, 0xffffffff).data
def move(x, y):
    xtest.fake_input(d, X.MotionNotify, x=x, y=y); d.sync()
def press(x, y):
    move(x, y)
    xtest.fake_input(d, X.ButtonPress, 1); d.sync()
    xtest.fake_input(d, X.ButtonRelease, 1); d.sync()
press(138, 360); time.sleep(1); press(100, 550); time.sleep(1)
press(1861, 83); time.sleep(1.5); press(1817, 83); time.sleep(1.5)
res = []
for k in range(8):
    move(1700, 700); time.sleep(0.8)
    before = crop()
    t0 = time.perf_counter()
    press(1861 if k % 2 == 0 else 1817, 83)
    move(470, 903)
    t = float('nan')
    while time.perf_counter() - t0 < 5:
        if crop() != before:
            t = (time.perf_counter() - t0) * 1000; break
        time.sleep(0.001)
    res.append(t); time.sleep(0.8)
ok = [x for x in res if x == x]
print(f"answer after switch median {statistics.median(ok) if ok else float('nan'):.0f} ms ({' '.join(f'{x:.0f}' for x in res)})")
