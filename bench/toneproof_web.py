#!/usr/bin/python3
"""Times the page's Listen panel in headless Chromium: from the press of
Convert to the panel ready (the conversion, then Toneproof on the music
source just written and its module: the proof shown, the picture drawn, the
first page of the events table and the WAV offered), on the demo and on the
largest module the tests' module builder makes (4 MiB).

    bench/toneproof_web.py [page folder] [native build folder]   (default: build-web/page build)

The native build's make_modules writes the 4 MiB module. Each module is
converted 5 times to warm up, then 30 times, as bench/tonewright_web.py
does (both time a run by bench/timing.py); prints the median, the fastest
and the slowest. Needs chromium, chromium-driver and python3-selenium.
"""

import os
import sys

# The shared helpers are imported from the source folder: no bytecode is left there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from timing import time_page  # noqa: E402

SOURCE_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# Presses Convert and resolves with the milliseconds until the Listen panel
# is no longer busy, offers its WAV and has drawn its picture: the picture is
# drawn at the next frame, so the clock stops in the frame after the run.
TIME_CONVERT_TO_LISTEN = '''
    const done = arguments[arguments.length - 1];
    const form = document.getElementById('listen-form');
    const observer = new MutationObserver(() => {
        if (form.hasAttribute('aria-busy'))
            return;
        observer.disconnect();
        const offered = document.querySelectorAll('#listen-downloads a').length === 1;
        const table = document.querySelectorAll('#events-table tbody tr').length > 0;
        requestAnimationFrame(() => done(offered && table && !listenView.drawPending
                                         ? performance.now() - start : 'the panel is not ready'));
    });
    observer.observe(form, {attributes: true, attributeFilter: ['aria-busy']});
    const start = performance.now();
    document.getElementById('convert-button').click();
'''


def modules_of(native):
    with open(os.path.join(SOURCE_FOLDER, 'examples', 'demo.mod'), 'rb') as demo:
        return {'demo.mod': demo.read(), 'largest.mod': native.modules['largest.mod']}


def main():
    return time_page(modules_of, TIME_CONVERT_TO_LISTEN, ['converter-form', 'listen-form'],
                     'Convert to the Listen panel ready')


if __name__ == '__main__':
    sys.exit(main())
