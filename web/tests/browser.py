"""What the browser tests share: the native programs run in a folder, the
page driven in headless Chromium as a user would drive it, and comparisons
that show where two texts or two files part.

Every tool is Debian's: chromium, chromium-driver and python3-selenium. A
missing one raises Skip with the reason.
"""

import base64
import difflib
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
from dataclasses import dataclass, field

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'
# Headless Chromium with nothing of its own to fetch: the network is closed,
# and the page must make every request there is.
CHROMIUM_FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  '--disable-dev-shm-usage', '--window-size=1280,1024']
WAIT_SECONDS = 30


class Skip(Exception):
    """A tool the test needs is not here."""


@dataclass
class Run:
    """What a run printed and left: the console text and the files (name to bytes)."""
    status: int
    console: str
    files: dict = field(default_factory=dict)
    outcome: str = ''


def write_files(folder, files):
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as out:
            out.write(data)


def read_files(folder, leave_out=()):
    found = {}
    for name in sorted(os.listdir(folder)):
        if name not in leave_out:
            with open(os.path.join(folder, name), 'rb') as source:
                found[name] = source.read()
    return found


class Native:
    """The Linux programs of a native build folder, run in a folder of their own."""

    def __init__(self, build_folder):
        self.programs = {name: os.path.abspath(os.path.join(build_folder, name))
                         for name in ('Tonewright', 'Blobfold', 'Toneproof', 'make_modules')}
        missing = [path for path in self.programs.values() if not os.access(path, os.X_OK)]
        if missing:
            raise Skip('no native programs to compare with (%s); build them first: '
                       'cmake -S . -B build && cmake --build build -j2' % ', '.join(missing))

    def run(self, program, arguments, files, leave_out=()):
        """Runs the program on the files; returns everything in its folder afterwards but leave_out."""
        folder = tempfile.mkdtemp(prefix='native-')
        try:
            write_files(folder, files)
            done = subprocess.run([self.programs[program]] + arguments, cwd=folder, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            return Run(done.returncode & 255, (done.stdout + done.stderr).decode('utf-8', 'replace'),
                       read_files(folder, leave_out))
        finally:
            shutil.rmtree(folder)

    @functools.cached_property
    def modules(self):
        """The modules make_modules writes, by name."""
        folder = tempfile.mkdtemp(prefix='modules-')
        try:
            subprocess.run([self.programs['make_modules'], folder], check=True, stdout=subprocess.DEVNULL)
            return read_files(folder)
        finally:
            shutil.rmtree(folder)


def check_equal(what, expected, actual):
    """Fails with the first lines or the first byte where the two differ."""
    if expected == actual:
        return
    if isinstance(expected, dict) and isinstance(actual, dict):
        check_equal(what + ': the names', sorted(expected), sorted(actual))
        for name in expected:
            check_equal('%s: %s' % (what, name), expected[name], actual[name])
    if isinstance(expected, str) and isinstance(actual, str):
        diff = difflib.unified_diff(expected.splitlines(True), actual.splitlines(True),
                                    'expected', 'in the browser', n=2)
        raise AssertionError('%s differs:\n%s' % (what, ''.join(list(diff)[:40])))
    if isinstance(expected, bytes) and isinstance(actual, bytes):
        at = next((i for i, (a, b) in enumerate(zip(expected, actual)) if a != b), min(len(expected), len(actual)))
        raise AssertionError('%s differs from byte %d on (%d bytes expected, %d given): %r / %r'
                             % (what, at, len(expected), len(actual), expected[at:at + 24], actual[at:at + 24]))
    raise AssertionError('%s: expected %r, got %r' % (what, expected, actual))


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class StaticServer:
    """Any static web server: Python's own, on the loopback address, serving the page's folder."""

    def __init__(self, folder):
        handler = functools.partial(Quiet, directory=folder)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = 'http://127.0.0.1:%d/' % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


class Browser:
    """Headless Chromium on the page, through chromedriver. Downloads land in
    a folder of their own; the performance log records every request."""

    def __init__(self, page_url, flags=()):
        """flags: Chromium's command-line flags beyond the usual ones."""
        try:
            from selenium import webdriver
            from selenium.webdriver.chrome.service import Service
        except ImportError:
            raise Skip('Selenium is not installed for /usr/bin/python3 (Debian python3-selenium)')
        for tool, package in ((CHROMIUM, 'chromium'), (CHROMEDRIVER, 'chromium-driver')):
            if not os.access(tool, os.X_OK):
                raise Skip('%s is not installed (Debian %s)' % (tool, package))
        self.profile = tempfile.mkdtemp(prefix='chromium-profile-')
        self.downloads = tempfile.mkdtemp(prefix='downloads-')
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in CHROMIUM_FLAGS + list(flags) + ['--user-data-dir=' + self.profile]:
            options.add_argument(flag)
        options.set_capability('goog:loggingPrefs', {'performance': 'ALL'})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.execute_cdp_cmd('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': self.downloads})
        self.page_url = page_url
        # What Chromium loaded before the page is not the page's doing.
        self.driver.get_log('performance')
        self.requests = []
        self.open('index.html')

    def open(self, name):
        self.driver.get(self.page_url + name)
        self.wait_for('document.readyState === "complete"')

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        self.close()

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)
        shutil.rmtree(self.downloads, ignore_errors=True)

    def script(self, code, *arguments):
        return self.driver.execute_script(code, *arguments)

    def wait_for(self, condition, *arguments):
        deadline = time.monotonic() + WAIT_SECONDS
        while not self.script('return Boolean(%s)' % condition, *arguments):
            check(time.monotonic() < deadline, 'the page did not come to: ' + condition)
            time.sleep(0.02)

    def as_phone(self):
        """A 360 pixel wide window, as a phone's (and a 720 pixel one at 200%), the page opened again in it."""
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                    {'width': 360, 'height': 740, 'deviceScaleFactor': 2, 'mobile': True})
        self.open('index.html')

    def tab_order(self, presses):
        """The id (or the text) of each element Tab reaches, press by press."""
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        keys = ActionChains(self.driver)
        reached = []
        for _ in range(presses):
            keys.send_keys(Keys.TAB).perform()
            reached.append(self.script('return document.activeElement.id || document.activeElement.textContent'))
        return reached

    def element(self, element_id):
        from selenium.webdriver.common.by import By
        return self.driver.find_element(By.ID, element_id)

    def pick(self, input_id, path):
        """Chooses a file as the file chooser would."""
        self.element(input_id).send_keys(path)

    def drop(self, form_id, name, data):
        """Drops a file of that name and content on the form."""
        self.script('''
            const [formId, name, encoded] = arguments;
            const bytes = Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0));
            const transfer = new DataTransfer();
            transfer.items.add(new File([bytes], name));
            document.getElementById(formId).dispatchEvent(
                new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
        ''', form_id, name, base64.b64encode(data).decode('ascii'))

    def submit(self, form_id, button_id):
        """Presses the form's button and waits until its program has run."""
        self.element(button_id).click()
        self.wait_for_run(form_id)

    def wait_for_run(self, form_id):
        self.wait_for('!document.getElementById(arguments[0]).hasAttribute("aria-busy")', form_id)

    def result(self, prefix):
        """The console as shown (each bell mark read back as the bell), the
        outcome, and every file the page offers, downloaded by clicking its link."""
        shown = self.script('''
            const prefix = arguments[0];
            const shown = document.getElementById(prefix + '-console');
            const console = shown.cloneNode(true);
            console.querySelectorAll('.bell').forEach((mark) => mark.replaceWith('\\x07'));
            return [console.textContent, document.getElementById(prefix + '-outcome').textContent, shown.textContent];
        ''', prefix)
        hidden = sorted({character for character in shown[2] if ord(character) < 32 and character != '\n'})
        check(not hidden, 'the console shows control characters %r (a bell, a colour code?)' % hidden)
        files = {}
        from selenium.webdriver.common.by import By
        for link in self.driver.find_elements(By.CSS_SELECTOR, '#%s-downloads a' % prefix):
            name = link.get_attribute('download')
            link.click()
            files[name] = self.downloaded(name)
        return Run(-1, shown[0], files, shown[1])

    def downloaded(self, name):
        path = os.path.join(self.downloads, name)
        deadline = time.monotonic() + WAIT_SECONDS
        while not os.path.exists(path) or os.path.exists(path + '.crdownload'):
            check(time.monotonic() < deadline, 'the download of %s did not arrive' % name)
            time.sleep(0.02)
        with open(path, 'rb') as source:
            data = source.read()
        os.remove(path)
        return data

    def requested(self):
        """Every URL the browser asked for since the page was first opened."""
        for entry in self.driver.get_log('performance'):
            message = json.loads(entry['message'])['message']
            if message['method'] == 'Network.requestWillBeSent':
                self.requests.append(message['params']['request']['url'])
        return self.requests

    def check_requests_stay_home(self):
        """Only the page's own folder, its blob: downloads and the data: URLs
        inside its own scripts."""
        outside = [url for url in self.requested()
                   if not url.startswith((self.page_url, 'data:', 'blob:'))]
        check(not outside, 'requests outside the page folder: %s' % outside)
        check(any(url.endswith('tonewright.js') for url in self.requests), 'the request log holds no request at all')
