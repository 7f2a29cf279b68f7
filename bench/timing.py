"""What the page's benchmarks share: the page opened from disk in headless
Chromium, the modules of a native build, and the way a run is timed (warm-up
runs, then timed runs; the median, the fastest and the slowest).

A benchmark sets sys.dont_write_bytecode before importing this, so that no
bytecode is left in the source folder.
"""

import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web', 'tests'))
from browser import Browser, Native, Skip, write_files  # noqa: E402

WARM_UP = 5
RUNS = 30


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


def time_page(modules_of, script, forms, what):
    """The benchmark's whole run: the page folder and the native build folder
    from the command line (default build-web/page and build), the modules
    that modules_of gives for the native build (name to bytes), each timed by
    time_module. Returns the exit status: 1 when a tool or file is missing."""
    page = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else 'build-web/page')
    uploads = tempfile.mkdtemp(prefix='bench-')
    browser = None
    try:
        native = Native(sys.argv[2] if len(sys.argv) > 2 else 'build')
        modules = modules_of(native)
        browser = Browser('file://' + page + '/')
        browser.driver.set_script_timeout(60)
        for name, data in modules.items():
            time_module(browser, uploads, name, data, script, forms, what)
    except Skip as reason:
        print('bench:', reason, file=sys.stderr)
        return 1
    finally:
        if browser:
            browser.close()
    return 0
