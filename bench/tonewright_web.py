#!/usr/bin/python3
"""Times the page's converter in headless Chromium: from the press of
Convert to both downloads being offered, on the largest module the tests'
module builder makes (128 positions, 128 patterns full of notes, 31 samples of
the greatest length: 4 MiB) and on a typical game tune. The time includes
reading the picked file, the run in WebAssembly and the download links.

    bench/tonewright_web.py [page folder] [native build folder]   (default: build-web/page build)

The native build's make_modules writes the modules. Each module is converted
5 times to warm up, then 30 times; prints the median, the fastest and the
slowest. Needs chromium, chromium-driver and python3-selenium.
"""

import os
import sys

# The shared helpers are imported from the source folder: no bytecode is left there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from timing import time_page  # noqa: E402

# Presses Convert and resolves with the milliseconds until the page offers
# two downloads.
TIME_ONE_CONVERSION = '''
    const done = arguments[arguments.length - 1];
    const list = document.getElementById('converter-downloads');
    const observer = new MutationObserver(() => {
        if (list.querySelectorAll('a').length === 2) {
            observer.disconnect();
            done(performance.now() - start);
        }
    });
    observer.observe(list, {childList: true});
    const start = performance.now();
    document.getElementById('convert-button').click();
'''


def modules_of(native):
    return {name: native.modules[name] for name in ('largest.mod', 'typical.mod')}


def main():
    return time_page(modules_of, TIME_ONE_CONVERSION, ['converter-form'], 'Convert to downloads offered')


if __name__ == '__main__':
    sys.exit(main())
