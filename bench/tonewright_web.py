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
import statistics
import sys
import tempfile

# The shared helpers are imported from the source folder: no bytecode is left there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web', 'tests'))
from browser import Browser, Native, Skip, write_files  # noqa: E402

WARM_UP = 5
RUNS = 30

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


def time_module(browser, uploads, name, data, script, forms, what):
    """Picks the module, then runs the script (which presses Convert and
    resolves with the milliseconds, or with what went wrong) WARM_UP and RUNS
    times, each once the forms are idle; prints the median, the fastest and
    the slowest."""
    write_files(uploads, {name: data})
    browser.pick('module-file', os.path.join(uploads, name))
    times = []
    for run in range(WARM_UP + RUNS):
        for form in forms:
            browser.wait_for_run(form)
        elapsed = browser.driver.execute_async_script(script)
        if isinstance(elapsed, str):
            raise Skip('%s: %s' % (name, elapsed))
        if run >= WARM_UP:
            times.append(elapsed)
    for form in forms:
        browser.wait_for_run(form)
    print('%s (%d bytes), %s, %d runs:' % (name, len(data), what, RUNS))
    print('  median %7.1f ms   fastest %7.1f ms   slowest %7.1f ms'
          % (statistics.median(times), min(times), max(times)))


def main():
    page = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else 'build-web/page')
    uploads = tempfile.mkdtemp(prefix='bench-')
    browser = None
    try:
        native = Native(sys.argv[2] if len(sys.argv) > 2 else 'build')
        browser = Browser('file://' + page + '/')
        browser.driver.set_script_timeout(60)
        for name in ('largest.mod', 'typical.mod'):
            time_module(browser, uploads, name, native.modules[name], TIME_ONE_CONVERSION, ['converter-form'],
                        'Convert to downloads offered')
    except Skip as reason:
        print('bench:', reason, file=sys.stderr)
        return 1
    finally:
        if browser:
            browser.close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
