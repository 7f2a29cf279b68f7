#!/usr/bin/python3
"""The page in headless Chromium, compared with the Linux programs.

Each case opens the built page, gives it files as a user would (the file
chooser or a drop) and compares what it shows and offers with what the
native Tonewright and Blobfold print and write from the same files, in a
folder of their own: the whole console and every file, byte for byte.
Afterwards the browser's request log must hold nothing outside the page's
folder.

    browser_test.py --page DIR --native DIR --source DIR CASE
    browser_test.py --list

Exit status 0 passed, 1 failed, 77 skipped (the reason is printed); with
WEB_TESTS_REQUIRED set in the environment a skip fails.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

# The shared helpers are imported from the source folder: no bytecode is left there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Native, Skip, StaticServer, check, check_equal, write_files  # noqa: E402

SKIPPED = 77


def no_module():
    """A text file picked by mistake: nothing in it where a module keeps its tracker id."""
    return b'Notes for the tune: faster in the second part, more drums.\n' * 40


def xm_song():
    """Another tracker's song saved under a .mod name: an XM header, then zeros."""
    header = b'Extended Module: ' + b'tune'.ljust(20, b'\0') + b'\x1a'
    return header + bytes(3000 - len(header))


# Where a module keeps its patterns, and a cell's bytes: four channels of four
# bytes a row, 64 rows a pattern. A cell's third byte holds its command, the
# fourth the command's value.
PATTERNS_AT = 1084
PATTERN_BYTES = 1024
ROW_BYTES = 16


def two_songs(demo):
    """The demo with a jump back to position 1 at the end of position 2 (pattern 2): the tracker plays
    positions 0 to 2 as one song, then 3 and 4 as another."""
    module = bytearray(demo)
    cell = PATTERNS_AT + 2 * PATTERN_BYTES + 63 * ROW_BYTES + 3 * 4
    module[cell + 2] = (module[cell + 2] & 0xF0) | 0xB
    module[cell + 3] = 1
    return bytes(module)


def sound_effect(length):
    return bytes((index * 37 + 11) % 256 for index in range(length))


# Modules converted in the page: the name the user's file has, where its
# bytes come from, how it is given, the line the console must hold, and how
# the outcome starts. Files are offered exactly when the native run succeeds.
# A refusal's outcome starts with the converter's own line, less its mark.
CONVERSIONS = {
    'converts_demo': ('demo.mod', 'demo', 'pick', None, 'Both files written: demo.txt and demo.asm.'),
    'refuses_eight_channels': (
        'eight channels.mod', 'eight_channels.mod', 'pick',
        ' >> Error: The module has 8 channels (tracker id "8CHN"); only four-channel modules can be converted.',
        'Not converted: The module has 8 channels (tracker id "8CHN"); only four-channel modules can be converted.'),
    'refuses_song_of_another_format': (
        'tune.mod', 'xm_song', 'pick',
        ' >> Error: The file is in the XM format, not MOD: save it as a four-channel MOD module in the tracker.',
        'Not converted: The file is in the XM format, not MOD: save it as a four-channel MOD module in the tracker.'),
    'refuses_name_that_would_split_a_character': (
        'S\u00f4.m', 'demo', 'pick', ' >> Error: The output names cannot be made from "S\u00f4.m": cutting its',
        'Not converted: The output names cannot be made from "S\u00f4.m": cutting its'),
    'converts_module_cut_in_patterns': (
        'cut.mod', 'cut_in_pattern.mod', 'drop',
        ' >> Caution: The modfile ends early; missing data repeats the last bytes read.',
        'Both files written: cut.txt and cut.asm.'),
    'cautions_on_file_that_is_no_module': (
        'Notes on the tune.doc', 'no_module', 'pick', ' >> Caution: Unknown tracker id ',
        'Both files written: Notes on the tune.txt and Notes on the tune.asm.'),
}

# Blobfold in the page, one Append after another in one page: the effect's
# name and length, the label, the listing, and Blobfold's line when it
# refuses (None when it appends). The listing is picked (name and bytes),
# named as a new one, or None: the one the page holds from the step before,
# as a second run in a shell appends to the file on disk.
EXISTING_LISTING = b'; sounds of the game\r\nlaser:\r\n  fcb $1,$2,$3\r\n'
APPENDS = {
    'blobfold_appends_to_listing': [
        ('explosion.bin', 25, 'explosion', ('pick', 'sounds.asm', EXISTING_LISTING), None)],
    'blobfold_starts_new_listing': [('laser.bin', 10, 'laser', ('name', 'effects.asm'), None)],
    'blobfold_refuses_listing_that_is_its_input': [
        ('fx.bin', 12, 'fx', ('pick', 'fx.bin', EXISTING_LISTING), 'Output file is the input file: fx.bin')],
    'blobfold_refuses_empty_effect': [
        ('empty.bin', 0, 'nothing', ('name', 'sounds.asm'), 'Input file is empty: empty.bin')],
    'blobfold_refuses_listing_holding_nul': [
        ('fx.bin', 12, 'fx', ('pick', 'fx.asm', EXISTING_LISTING + b'\0'),
         'Listing file is not text (it holds a NUL byte): fx.asm')],
    'blobfold_refuses_label_with_colon': [('fx.bin', 12, 'fx:', ('name', 'sounds.asm'), 'Invalid label: "fx:"')],
    'blobfold_appends_twice_to_new_listing': [
        ('laser.bin', 10, 'laser', ('name', 'effects.asm'), None),
        ('empty.bin', 0, 'nothing', None, 'Input file is empty: empty.bin'),
        ('boom.bin', 31, 'boom', None, None)],
    'blobfold_starts_afresh_on_another_listing': [
        ('laser.bin', 10, 'laser', ('name', 'effects.asm'), None),
        ('boom.bin', 31, 'boom', ('name', 'more.asm'), None),
        ('hit.bin', 5, 'hit', ('pick', 'sounds.asm', EXISTING_LISTING), None),
        ('laser.bin', 7, 'laser', None, None),
        ('zap.bin', 3, 'zap', ('name', 'sounds.asm'), None)],
}

# New listing names that are no file's name alone: the fault shown beside the
# field, and Blobfold is not run.
BAD_LISTING_NAMES = {
    'x/y.asm': 'without a folder', 'a\\b.asm': 'without a folder', '..': 'names a folder', '.': 'names a folder',
    '': 'Name the new listing',
}

# One program's script missing (None) or stopping as it runs, on a page from
# disk or served (Chromium keeps back the error of a script from disk): its
# form says why and is out of use, and the other form passes its case.
STOPPING_SCRIPT = b'throw new Error("stopped");\n'
SCRIPT_TROUBLES = {
    'converts_without_blobfold_script': (
        'blobfold.js', None, False, 'its script blobfold.js could not be read', 'converts_demo'),
    'converts_when_blobfold_script_stops': (
        'blobfold.js', STOPPING_SCRIPT, True, 'its script blobfold.js stopped as it ran (Uncaught Error: stopped)',
        'converts_demo'),
    'converts_when_blobfold_script_stops_on_disk': (
        'blobfold.js', STOPPING_SCRIPT, False, 'its script blobfold.js ran but did not define createBlobfold',
        'converts_demo'),
    'converts_without_toneproof_script': (
        'toneproof.js', None, False, 'its script toneproof.js could not be read', 'converts_demo'),
    'appends_without_tonewright_script': (
        'tonewright.js', None, True, 'its script tonewright.js could not be read',
        'blobfold_appends_twice_to_new_listing'),
}
# Each script's form: its prefix, its button, the program and what the other form says.
SCRIPT_FORMS = {
    'blobfold.js': ('listing', 'append-button', 'Blobfold', 'The converter above still works.'),
    'tonewright.js': ('converter', 'convert-button', 'Tonewright', 'Blobfold below still works.'),
    'toneproof.js': ('listen', 'listen-button', 'Toneproof', 'The other forms still work.'),
}


# A music source typed by hand in forms the converter never writes: names in
# any letter case, labels with and without a colon, comments of both kinds,
# binary and decimal values, two rows on one line and one row over two.
HAND_EDITED = b"""* A tune typed by hand: a verse, then the chorus again and again
songLength equ 2
loopPosition EQU 1

script
\tfdb verse, part1, init_part1
\tfdb chorus, part1, init_part1

verse
\tfdb adsr
\tfdb twang
\tfcb $90, $89, $7F, 6        ; E-4, A-3 and a bass drum
\tfcb $00, 6, $41, 6          ; an empty row, then a hihat
\tfcb %10001100, $6F, 12
\tfcb $00, $80

chorus:
\tFDB adsr
\tFDB twang
\tFCB 16, 3
\tFCB $95, $7F, 3, $00, 3
\tFCB $00
\tFCB $80
"""

# The Listen panel: where its music source comes from (a module converted
# above, or a music source picked in the panel), the file's name and bytes,
# the frame rate as chosen (50, 60 or another number), the loops and, where
# the usual name would be an input's, the preview's name. The panel must
# show what the native Toneproof prints and writes with the same options,
# and draw one mark per event and per place; a refused source shows
# Toneproof's line and offers nothing.
LISTENS = {
    'listens_to_demo': ('convert', 'demo.mod', 'demo', '50', 0),
    'listens_at_60_frames_a_second': ('convert', 'demo.mod', 'demo', '60', 0),
    'listens_to_three_loops_at_75_frames_a_second': ('convert', 'demo.mod', 'demo', '75', 3),
    'listens_to_long_song_page_by_page': ('convert', 'typical.mod', 'typical.mod', '50', 1),
    'listens_to_hand_edited_source': ('pick', 'tune.asm', HAND_EDITED, '50', 2),
    'refuses_music_source_naming_no_block': (
        'pick', 'broken.asm', HAND_EDITED.replace(b'fdb chorus', b'fdb bridge'), '50', 0),
    'listens_to_source_named_like_an_option': ('pick', '-x.asm', HAND_EDITED, '50', 0),
    'listens_to_module_named_like_an_option': ('convert', '-demo.mod', 'demo', '50', 0),
    'listens_to_source_named_as_its_preview': ('pick', 'x.wav', HAND_EDITED, '50', 1, 'x-preview.wav'),
    'listens_to_module_named_as_its_preview': ('convert', 'x.wav', 'demo', '60', 0, 'x-preview.wav'),
}
AUTOPLAY = ['--autoplay-policy=no-user-gesture-required']


class Context:
    def __init__(self, options):
        self.page = os.path.abspath(options.page)
        self.source = options.source
        self.native = Native(options.native)
        self.uploads = tempfile.mkdtemp(prefix='uploads-')

    def module(self, origin):
        if origin in ('demo', 'two_songs'):
            with open(os.path.join(self.source, 'examples', 'demo.mod'), 'rb') as source:
                demo = source.read()
            return demo if origin == 'demo' else two_songs(demo)
        if origin == 'no_module':
            return no_module()
        if origin == 'xm_song':
            return xm_song()
        return self.native.modules[origin]

    def upload(self, name, data):
        """The file as it lies on the user's disk, in a folder of its own so two may share a name."""
        folder = tempfile.mkdtemp(dir=self.uploads)
        write_files(folder, {name: data})
        return os.path.join(folder, name)

    def browser(self, page_url=None, flags=()):
        return Browser(page_url or 'file://' + self.page + '/', flags)


def convert_in_page(context, browser, name, data, how):
    if how == 'drop':
        browser.drop('converter-form', name, data)
    else:
        browser.pick('module-file', context.upload(name, data))
    browser.submit('converter-form', 'convert-button')
    return browser.result('converter')


def check_conversion(context, browser, case):
    name, origin, how, expected_line, outcome = case
    data = context.module(origin)
    native = context.native.run('Tonewright', [name], {name: data}, leave_out=[name])
    page = convert_in_page(context, browser, name, data, how)
    check_equal('the console', native.console, page.console)
    if expected_line:
        check(any(line.startswith(expected_line) for line in page.console.splitlines()),
              'the console has no line %r' % expected_line)
    check(page.outcome.startswith(outcome), 'the outcome reads %r' % page.outcome)
    check_equal('the files offered', native.files if native.status == 0 else {}, page.files)


def type_text(browser, field_id, text):
    """Replaces the field's text as a user would, key by key."""
    from selenium.webdriver.common.keys import Keys
    browser.element(field_id).send_keys(Keys.CONTROL + 'a' + Keys.NULL, Keys.DELETE, text)


def check_appends(context, browser, steps):
    """Each Append in the page against Blobfold run in one folder, kept from
    step to step as a disk keeps its files."""
    disk = {}
    listing_name = None
    for effect_name, length, label, listing, reason in steps:
        effect = sound_effect(length)
        browser.pick('effect-file', context.upload(effect_name, effect))
        type_text(browser, 'label-name', label)
        if listing and listing[0] == 'pick':
            listing_name, disk = listing[1], {listing[1]: listing[2]}
            browser.pick('listing-file', context.upload(listing_name, listing[2]))
        elif listing:
            listing_name, disk = listing[1], {}
            if browser.script('return document.getElementById("listing-file").files.length'):
                browser.element('listing-clear').click()
            type_text(browser, 'listing-name', listing_name)
        native = context.native.run('Blobfold', [effect_name, listing_name, label], dict(disk, **{effect_name: effect}),
                                    leave_out=[effect_name])
        disk = native.files
        browser.submit('listing-form', 'append-button')
        page = browser.result('listing')
        check_equal('the console', native.console, page.console)
        check_equal('the listing offered', native.files if reason is None else {}, page.files)
        if reason:
            check(reason in native.console.splitlines(), 'Blobfold printed no line %r' % reason)
        outcome = 'Not appended: ' + reason if reason else 'Block appended to ' + listing_name
        check(page.outcome.startswith(outcome), 'the outcome reads %r' % page.outcome)


def conversion_case(case):
    def test(context):
        with context.browser() as browser:
            check_conversion(context, browser, case)
            browser.check_requests_stay_home()
    return test


def append_case(steps):
    def test(context):
        with context.browser() as browser:
            check_appends(context, browser, steps)
            browser.check_requests_stay_home()
    return test


def script_trouble_case(case):
    def test(context):
        script, content, served, reason, other_case = case
        prefix, button, program, works_on = SCRIPT_FORMS[script]
        page = tempfile.mkdtemp(dir=context.uploads)
        shutil.copytree(context.page, page, dirs_exist_ok=True)
        os.remove(os.path.join(page, script))
        if content is not None:
            write_files(page, {script: content})
        server = StaticServer(page) if served else None
        try:
            with context.browser(server.url if served else 'file://' + page + '/') as browser:
                browser.wait_for('!document.getElementById(arguments[0]).hidden', prefix + '-result')
                outcome = browser.element(prefix + '-outcome').text
                check(outcome.startswith('%s could not be loaded in this browser: %s' % (program, reason))
                      and outcome.endswith(works_on), 'the form out of use says %r' % outcome)
                check(not browser.element(button).is_enabled(), 'the button %s can be pressed' % button)
                if other_case in CONVERSIONS:
                    check_conversion(context, browser, CONVERSIONS[other_case])
                else:
                    check_appends(context, browser, APPENDS[other_case])
                browser.check_requests_stay_home()
        finally:
            if server:
                server.close()
    return test


def refuses_bad_listing_names(context):
    """The reason beside the field, as the browser reports it too; then a good name appends."""
    with context.browser() as browser:
        browser.pick('effect-file', context.upload('fx.bin', sound_effect(12)))
        type_text(browser, 'label-name', 'fx')
        for name, fault in BAD_LISTING_NAMES.items():
            type_text(browser, 'listing-name', name)
            browser.element('append-button').click()
            shown, reported, ran = browser.script('''
                return [document.getElementById('listing-name-problem').textContent,
                        document.getElementById('listing-name').validationMessage,
                        !document.getElementById('listing-result').hidden];''')
            check(fault in shown, 'for the name %r the page shows %r' % (name, shown))
            check_equal('the reason the browser reports for %r' % name, shown, reported)
            check(not ran, 'Blobfold ran on the listing name %r' % name)
        check_appends(context, browser, APPENDS['blobfold_starts_new_listing'])


def every_message_kind_has_advice(context):
    """Each program's own table of kinds against the page's advice: a kind
    added to a program, or renamed, without advice on the page fails here."""
    with context.browser() as browser:
        tables = browser.driver.execute_async_script('''
            const done = arguments[arguments.length - 1];
            Promise.all([tonewright, blobfold].map(async (program) =>
                [program.name, Object.keys((await program.messages()).kinds), Object.keys(program.advice)]))
                .then(done, (error) => done(String(error)));''')
        check(isinstance(tables, list), 'the kinds could not be read: %s' % tables)
        for program, kinds, advised in tables:
            check_equal('the kinds %s has advice for on the page' % program, sorted(kinds), sorted(advised))
        unknown = browser.script('return adviceFor(blobfold, {kinds: {"new-kind": "warning"}, printed: ["new-kind"]})')
        check(len(unknown) == 1 and 'new-kind' in unknown[0], 'a kind the page does not know gets %r' % unknown)


def converts_again_in_one_page(context):
    """One page, one program instance, several runs: each starts afresh."""
    with context.browser() as browser:
        for case in ('converts_demo', 'refuses_eight_channels', 'converts_module_cut_in_patterns', 'converts_demo'):
            check_conversion(context, browser, CONVERSIONS[case])
        browser.check_requests_stay_home()


def served_by_static_server(context):
    server = StaticServer(context.page)
    try:
        with context.browser(server.url) as browser:
            check_conversion(context, browser, CONVERSIONS['converts_demo'])
            browser.check_requests_stay_home()
    finally:
        server.close()


def links_to_manual_pages(context):
    with context.browser() as browser:
        for program in ('Tonewright', 'Toneproof', 'Blobfold'):
            browser.open('index.html')
            browser.driver.find_element('link text', program + ' manual page').click()
            browser.wait_for('document.readyState === "complete"')
            text = browser.script('return document.body.textContent')
            check(browser.driver.current_url.endswith(program + '.1.html'), 'the link led to ' + browser.driver.current_url)
            for heading in ('NAME', 'SYNOPSIS', 'DESCRIPTION'):
                check(heading in text, '%s(1) has no %s section' % (program, heading))
            check(program in text, '%s(1) does not name %s' % (program, program))
        browser.check_requests_stay_home()


def works_with_keyboard_alone(context):
    """Every control is labelled; Tab reaches them in reading order, Enter converts, and Enter on a link downloads."""
    from selenium.webdriver.common.keys import Keys
    with context.browser() as browser:
        unlabelled = browser.script('''
            return [...document.querySelectorAll('input, button, pre, a')]
                .filter((control) => !(control.labels && control.labels.length) && !control.getAttribute('aria-labelledby')
                                     && !control.getAttribute('aria-label') && !control.textContent.trim())
                .map((control) => control.outerHTML);
        ''')
        check(not unlabelled, 'controls without a label: %s' % unlabelled)
        browser.pick('module-file', context.upload('demo.mod', context.module('demo')))
        browser.script('document.activeElement.blur()')
        order = browser.tab_order(18)
        expected = ['module-file', 'convert-button', 'source-file', 'frame-rate', 'loop-count', 'as-played',
                    'fewest-bytes', 'listen-button',
                    'effect-file', 'label-name', 'listing-file', 'listing-clear', 'listing-name', 'append-button']
        reached = [control for control in order if control in expected]
        check_equal('the controls Tab reaches', expected, reached[:len(expected)])
        browser.element('convert-button').send_keys(Keys.ENTER)
        browser.wait_for('document.querySelectorAll("#converter-downloads a").length === 2')
        browser.wait_for_run('converter-form')
        native = context.native.run('Tonewright', ['demo.mod'], {'demo.mod': context.module('demo')}, ['demo.mod'])
        from selenium.webdriver.common.by import By
        link = browser.driver.find_element(By.CSS_SELECTOR, '#converter-downloads a')
        link.send_keys(Keys.ENTER)
        check_equal('the report downloaded with Enter', native.files['demo.txt'], browser.downloaded('demo.txt'))
        browser.check_requests_stay_home()


def fits_a_phone_and_200_percent_zoom(context):
    """A 360 pixel wide window, which is also a 720 pixel one at 200%: nothing scrolls sideways."""
    with context.browser() as browser:
        browser.as_phone()
        check_conversion(context, browser, CONVERSIONS['converts_demo'])
        for name in ('index.html', 'Tonewright.1.html'):
            browser.open(name)
            widths = browser.script('return [document.documentElement.scrollWidth, window.innerWidth]')
            check(widths[0] <= widths[1], '%s is %d pixels wide in a %d pixel window' % (name, widths[0], widths[1]))


def choose_listening(browser, frame_rate, loops):
    """Sets the panel's options as a user would, before there is anything to prove."""
    from selenium.webdriver.support.ui import Select
    Select(browser.element('frame-rate')).select_by_value(frame_rate if frame_rate in ('50', '60') else 'other')
    if frame_rate not in ('50', '60'):
        type_text(browser, 'frame-rate-other', frame_rate)
    type_text(browser, 'loop-count', str(loops))
    browser.script('document.activeElement.blur()')  # the change made, as leaving the field makes it


def listen_in_page(context, browser, case):
    """The case's music source proved in the panel: the panel as shown."""
    how, name, origin, frame_rate, loops = case[:5]
    choose_listening(browser, frame_rate, loops)
    if how == 'convert':
        convert_in_page(context, browser, name, context.module(origin), 'pick')
    else:
        browser.pick('source-file', context.upload(name, origin))
    browser.wait_for('!document.getElementById("listen-result").hidden')
    browser.wait_for_run('listen-form')
    return browser.result('listen')


def native_listening(context, case):
    """What the command line prints and writes: the proof and the WAV, the events and the places."""
    how, name, origin, frame_rate, loops = case[:5]
    files = {name: origin} if how == 'pick' else {name: context.module(origin)}
    arguments = ['--frames-per-second', frame_rate, '--loops', str(loops)]
    if how == 'convert':
        converted = context.native.run('Tonewright', [name], files)
        music = name[:-3] + 'asm'
        files = {music: converted.files[music], name: files[name]}
        sources = [music, name]
    else:
        sources = [name]
    wav = case[5] if len(case) > 5 else sources[0][:-3] + 'wav'
    # Names after "--", as the page gives them: a name may start with "-".
    sources = ['--'] + sources
    proof = context.native.run('Toneproof', arguments + ['--wav', wav] + sources, files, leave_out=files)
    events = context.native.run('Toneproof', arguments + ['--events'] + sources, files, leave_out=files)
    places = context.native.run('Toneproof', ['--places'] + sources, files) if len(sources) == 3 else None
    return proof, events.console, places.console if places else 'kind\tposition\tpattern\trow\tchannel\n'


def events_table(browser):
    """The events table as tab-separated text, every page of it, paged with the Later button."""
    lines = ['\t'.join(browser.script('return [...document.querySelectorAll("#events-table th")]'
                                      '.map((cell) => cell.textContent)'))]
    while True:
        lines += browser.script('return [...document.querySelectorAll("#events-table tbody tr")]'
                                '.map((row) => [...row.cells].map((cell) => cell.textContent).join("\\t"))')
        if not browser.element('events-next').is_enabled():
            return '\n'.join(lines) + '\n'
        browser.element('events-next').click()


# The picture's data: its places as --places prints them, the marks drawn
# on the voices and in each kind's band, and the kinds without a colour.
PICTURE_DRAWN = '''
    const {picture, layout} = listenView;
    const count = (lanes) => lanes.reduce((sum, lane) => sum + lane.marks.length, 0);
    const byKind = {};
    picture.places.forEach(([kind]) => { byKind[kind] = (byKind[kind] ?? 0) + 1; });
    return {voiceMarks: count(layout.lanes.filter((lane) => lane.kind === 'voice')),
            places: picture.places.map(([, name, position, pattern, row, channel]) =>  // a whole row: no channel
                [name, position, pattern, row, channel < 0 ? '' : channel].join('\\t')),
            byKind, bands: Object.fromEntries(layout.bands.filter((band) => band.count)
                                                          .map((band) => [band.name, band.marks.length])),
            uncoloured: picture.kinds.filter((kind) => !(kind in PLACE_COLOURS))};'''


def check_listening(context, browser, case):
    native, events, places = native_listening(context, case)
    page = listen_in_page(context, browser, case)
    check_equal('the proof', native.console, page.console)
    check_equal('the files offered', native.files if native.status == 0 else {}, page.files)
    shown = browser.script('return !document.getElementById("listen-shown").hidden')
    if native.status != 0:
        line = native.console.strip().splitlines()[-1]
        check(page.outcome.startswith('Not proved: ' + line), 'the refusal reads %r' % page.outcome)
        check(not shown, 'a refused music source is drawn')
        return
    check(shown, 'the picture is not shown')
    check_equal('the events table', events, events_table(browser))
    drawn = browser.script(PICTURE_DRAWN)
    check_equal('the marks drawn on the voices', len(events.splitlines()) - 1, drawn['voiceMarks'])
    check_equal('the places in the picture', '\n'.join(sorted(places.splitlines()[1:])),
                '\n'.join(sorted(drawn['places'])))
    check_equal('the marks drawn for each kind of place', drawn['byKind'], drawn['bands'])
    check(not drawn['uncoloured'], 'kinds of place without a colour: %s' % drawn['uncoloured'])


def listen_case(case):
    def test(context):
        with context.browser() as browser:
            check_listening(context, browser, case)
            browser.check_requests_stay_home()
    return test


# Presses of Space on the picture, all before the audio context has
# resumed (Space twice, a key's repeat): how many, and whether the panel
# then plays. One sound at a time, and Stop ends it.
QUICK_PRESSES = {
    'one press plays': (1, True),
    'a second press stops before the sound starts': (2, False),
    'a third press plays one sound, not two': (3, True),
    'four presses leave nothing playing': (4, False),
}

# The sounds the page has started and not stopped, counted as it starts and
# stops them. The presses settle in well under SETTLE_SECONDS; two sounds
# of the demo would go on for its 12.8 seconds.
COUNT_SOUNDS = '''
    window.sounding = new Set();
    const {start, stop} = AudioBufferSourceNode.prototype;
    AudioBufferSourceNode.prototype.start = function (...given) {
        sounding.add(this);
        this.addEventListener('ended', () => sounding.delete(this));
        return start.apply(this, given);
    };
    AudioBufferSourceNode.prototype.stop = function (...given) {
        sounding.delete(this);
        return stop.apply(this, given);
    };'''
SOUNDS_NOW = 'return [sounding.size, Boolean(listenView.playing), listenView.audio.state]'
SETTLE_SECONDS = 5
PRESS_SPACE = '''
    for (let press = 0; press < arguments[0]; ++press)
        listenView.canvas.dispatchEvent(new KeyboardEvent('keydown', {key: ' ', bubbles: true, cancelable: true}));'''


def check_quick_presses(browser):
    browser.script(COUNT_SOUNDS)
    for name, (presses, plays) in QUICK_PRESSES.items():
        browser.script(PRESS_SPACE, presses)
        expected = [int(plays), plays, 'running' if plays else 'suspended']
        deadline = time.monotonic() + SETTLE_SECONDS
        while (found := browser.script(SOUNDS_NOW)) != expected and time.monotonic() < deadline:
            time.sleep(0.02)
        check_equal(name + ': sounds, the panel playing, the audio', expected, found)
        if plays:
            browser.element('play-button').click()
            browser.wait_for('listenView.audio.state === "suspended"')
            check_equal(name + ': sounds after Stop', 0, browser.script('return sounding.size'))


def plays_and_stops(context):
    """Play runs the audio context and moves the cursor, whose clock the
    test drives (a CI machine has no sound device); Stop stops both; so does
    Space on the picture, but not Space in a field. Quick presses play one
    sound at most."""
    from selenium.webdriver.common.keys import Keys
    state = 'return [listenView.audio.state, Boolean(listenView.playing), listenView.cursorFrame]'
    with context.browser(flags=AUTOPLAY) as browser:
        listen_in_page(context, browser, LISTENS['listens_to_demo'])
        check_quick_presses(browser)
        browser.element('play-button').click()
        browser.wait_for('listenView.audio && listenView.audio.state === "running" && listenView.playing')
        browser.script('listenView.clock = () => 2')
        browser.wait_for('listenView.cursorFrame === 100')
        # The cursor keeps to the rate proved, whatever the field holds meanwhile.
        browser.script('frameRateChoice.value = "other"; frameRateOther.disabled = false;'
                       'frameRateOther.value = "1e1"; listenView.clock = () => 3')
        browser.wait_for('listenView.cursorFrame === 150')
        browser.script('frameRateChoice.value = "50"; frameRateOther.disabled = true; frameRateOther.value = "50"')
        # Past one pass of the demo's 640 frames the song goes on from its loop, position 1 at frame 128.
        browser.script('listenView.clock = () => 13.5')
        browser.wait_for('listenView.cursorFrame === 128 + (675 - 640)')
        browser.element('play-button').click()
        browser.wait_for('listenView.audio.state === "suspended"')
        check_equal('after Stop', ['suspended', False, None], browser.script(state))
        browser.element('picture').send_keys(Keys.SPACE)
        browser.wait_for('listenView.audio.state === "running" && listenView.playing')
        browser.element('picture').send_keys(Keys.SPACE)
        browser.wait_for('listenView.audio.state === "suspended" && !listenView.playing')
        browser.element('loop-count').send_keys(Keys.SPACE)
        check_equal('after Space in a field', ['suspended', False, None], browser.script(state))
        browser.check_requests_stay_home()


def listens_with_keyboard_alone(context):
    """Enter converts; Tab reaches Play, the picture and the events' pages;
    the arrows move from mark to mark and the page says each."""
    from selenium.webdriver.common.keys import Keys
    with context.browser(flags=AUTOPLAY) as browser:
        browser.pick('module-file', context.upload('demo.mod', context.module('demo')))
        browser.element('convert-button').send_keys(Keys.ENTER)
        browser.wait_for('document.querySelectorAll("#listen-downloads a").length === 1')
        browser.wait_for_run('listen-form')
        browser.script('document.getElementById("listen-button").focus()')
        reached = browser.tab_order(12)
        for control in ('play-button', 'zoom-in', 'picture', 'listen-console'):
            check(control in reached, 'Tab does not reach %s: %s' % (control, reached))
        events = native_listening(context, LISTENS['listens_to_demo'])[1].splitlines()[1:]
        voice = [line.split('\t') for line in events if line.split('\t')[4] == '0']
        picture = browser.element('picture')
        picture.send_keys(Keys.HOME)
        for key, (frame, position, pattern, row, _, byte, plays) in (
                (Keys.ARROW_RIGHT, voice[1]), (Keys.ARROW_RIGHT, voice[2]), (Keys.ARROW_LEFT, voice[1]),
                (Keys.END, voice[-1])):
            picture.send_keys(key)
            said = browser.element('picture-mark').text
            expected = 'Voice 0: %s (byte $%s) at position $%02X (%s), row $%02X, frame %s' % (
                plays, byte, int(position), pattern, int(row), frame)
            check(said.startswith(expected), 'the page says %r, not %r' % (said, expected))
        picture.send_keys(Keys.ARROW_DOWN)
        check(browser.element('picture-mark').text.startswith('Voice 1: '), 'Down does not reach voice 1')
        browser.element('play-button').send_keys(Keys.ENTER)
        browser.wait_for('listenView.playing')
        browser.element('play-button').send_keys(Keys.ENTER)
        browser.wait_for('!listenView.playing')
        browser.check_requests_stay_home()


def listens_in_phone_sized_window(context):
    """At 360 pixels the panel reflows, the picture scrolls inside its own box and the page does not;
    the song zooms in, and out to fit its box."""
    with context.browser() as browser:
        browser.as_phone()
        check_listening(context, browser, LISTENS['listens_to_demo'])
        widths = browser.script('''return [document.documentElement.scrollWidth, window.innerWidth,
            document.getElementById('picture').getBoundingClientRect().right,
            document.getElementById('picture-scroller').scrollWidth]''')
        check(widths[0] <= widths[1], 'the page is %d pixels wide in a %d pixel window' % tuple(widths[:2]))
        check(widths[2] <= widths[1], 'the picture ends at %d pixels in a %d pixel window' % (widths[2], widths[1]))
        check(widths[3] > widths[1], 'the song is squeezed into %d pixels, not scrolled across' % widths[3])
        zoomed = []
        for button in ('zoom-in', 'zoom-fit'):
            browser.element(button).click()
            zoomed.append(browser.script('const box = document.getElementById("picture-scroller");'
                                         'return box.scrollWidth / box.clientWidth'))
        check(zoomed[0] > 1.9 * widths[3] / widths[1], 'Zoom in widens the song only %.2f times the box' % zoomed[0])
        check(zoomed[1] <= 1, 'the whole song is %.2f times its box' % zoomed[1])


def point_at(browser, x, y):
    from selenium.webdriver.common.action_chains import ActionChains
    ActionChains(browser.driver).move_to_element_with_offset(browser.element('picture'), x, y).perform()


def tap(browser, x, y):
    """A finger's tap, which moves no pointer over the picture before it."""
    from selenium.webdriver.common.actions import interaction
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    from selenium.webdriver.common.actions.pointer_input import PointerInput
    finger = ActionBuilder(browser.driver, mouse=PointerInput(interaction.POINTER_TOUCH, 'finger'))
    finger.pointer_action.move_to(browser.element('picture'), x, y).pointer_down().pointer_up()
    finger.perform()


def says_marks_under_the_pointer(context):
    """The pointer over a note, over a drum and over a place, or a tap on one: the page says what and where."""
    with context.browser() as browser:
        listen_in_page(context, browser, LISTENS['listens_to_demo'])
        # Each mark by its lane and its place in the lane, how it is pointed at, and how what is said starts.
        for lane, index, how, said in (
                (0, 0, point_at, 'Voice 0: E-4 (byte $90) at position $00 (pattern01), row $00, frame 0'),
                (2, 0, point_at, 'Voice 2: bass drum (byte $7F) at position $00 (pattern01), row $00'),
                (2, 1, point_at, 'Voice 2: snare drum (byte $6F) at position $00 (pattern01), row $08'),
                ('too low', 0, point_at, 'Too low: position $04, the module\'s pattern $03, row $10, channel 1'),
                (1, 0, tap, 'Voice 1: '),
                (2, 1, tap, 'Voice 2: snare drum (byte $6F) at position $00 (pattern01), row $08'),
                ('too low', 0, tap, 'Too low: position $04, the module\'s pattern $03, row $10, channel 1')):
            x, y, width, height = browser.script('''
                const [lane, index] = arguments;
                const found = listenView.layout.lanes.find((candidate, at) => candidate.name === lane || at === lane);
                const mark = found.marks[index];
                listenView.scroller.scrollLeft = Math.max(0, listenView.zoom * mark.frame - 100);
                listenView.paint();
                const box = listenView.canvas.getBoundingClientRect();
                return [listenView.x(mark.frame) + 1, found.top + found.height / 2, box.width, box.height];''',
                                                 lane, index)
            browser.script('document.getElementById("picture-mark").textContent = ""')
            how(browser, int(x - width / 2), int(y - height / 2))
            shown = browser.element('picture-mark').text
            check(shown.startswith(said), '%s %s mark %d the page says %r' % (how.__name__, lane, index, shown))
        browser.check_requests_stay_home()


# Loops and frame rates the panel does not take: the field, what is typed
# and how the fault shown beside it starts. Toneproof does not run, not even
# after a conversion, until the field is put right.
BAD_COUNTS = {
    'loops with a decimal point': ('loop-count', '1.0', 'Loops after the song: digits alone'),
    'loops in exponent form': ('loop-count', '1e1', 'Loops after the song: digits alone'),
    'loops with a sign': ('loop-count', '+5', 'Loops after the song: digits alone'),
    'no loops typed': ('loop-count', '', 'Loops after the song: digits alone'),
    'loops above 99': ('loop-count', '100', 'Loops after the song: 100 is not a whole number from 0 to 99'),
    'frame rate 0': ('frame-rate-other', '0', 'Another rate: 0 is not a whole number from 1 to 1000'),
    'frame rate above 1000': ('frame-rate-other', '1001', 'Another rate: 1001 is not'),
    'frame rate with a decimal point': ('frame-rate-other', '50.0', 'Another rate: digits alone'),
    'frame rate with blanks': ('frame-rate-other', ' 50', 'Another rate: digits alone'),
}


def refuses_counts_but_digits(context):
    """Each fault beside its field, as the browser reports it too; then good counts prove."""
    with context.browser() as browser:
        runs = 'return toneproof.runs'
        for name, (field, typed, fault) in BAD_COUNTS.items():
            choose_listening(browser, '75' if field == 'frame-rate-other' else '50', 0)
            type_text(browser, field, typed)
            browser.script('document.activeElement.blur()')
            browser.wait_for_run('listen-form')
            before = browser.script(runs)
            convert_in_page(context, browser, 'demo.mod', context.module('demo'), 'pick')
            browser.wait_for_run('listen-form')
            browser.element('listen-button').click()
            shown, reported, outcome, offered = browser.script('''
                const field = arguments[0];
                return [document.getElementById(field + '-problem').textContent,
                        document.getElementById(field).validationMessage,
                        document.getElementById('listen-outcome').textContent,
                        document.querySelectorAll('#listen-downloads a').length];''', field)
            check(shown.startswith(fault), '%s: beside the field the page shows %r' % (name, shown))
            check_equal(name + ': the reason the browser reports', shown, reported)
            check(outcome.startswith('Not proved: ' + shown), '%s: the panel says %r' % (name, outcome))
            check_equal(name + ': runs of Toneproof, and files offered', [before, 0], [browser.script(runs), offered])
        check_listening(context, browser, LISTENS['listens_to_three_loops_at_75_frames_a_second'])


# What the picture names at the left edge of each lane, scrolled anywhere:
# the notes of each voice's octaves, lowest first, and each band's kind.
OCTAVES = ['C-3', 'C-4', 'C-5', 'C-6', 'C-7']
DRAWN_TEXT = '''
    const drawn = [];
    const fillText = CanvasRenderingContext2D.prototype.fillText;
    CanvasRenderingContext2D.prototype.fillText = function (text, x, y) {
        drawn.push([text, x, y]);
        return fillText.apply(this, arguments);
    };
    listenView.scroller.scrollLeft = arguments[0] * listenView.scroller.scrollWidth;
    listenView.paint();
    CanvasRenderingContext2D.prototype.fillText = fillText;
    return [drawn, listenView.layout.lanes.map((lane) => [lane.name, lane.kind, lane.top, lane.height])];'''
LEFT_EDGE = 24

# How the panel presents itself to a screen reader, before and after Play: each element and
# attribute, and its value (None: no such attribute).
ANNOUNCED = {
    ('picture', 'role'): 'application',
    ('picture', 'aria-roledescription'): 'picture of the song',
    ('picture', 'aria-describedby'): 'picture-keys picture-mark',
    ('play-button', 'aria-pressed'): None,
}


def tells_the_picture_without_colour(context):
    """The picture announced as taking keys and described; Play's label alone says what it does; the bands
    named, not only coloured; the voices' octaves named."""
    with context.browser(flags=AUTOPLAY) as browser:
        listen_in_page(context, browser, LISTENS['listens_to_demo'])
        for pressed in ('Play', 'Stop'):
            check_equal('the Play button\'s label', pressed, browser.element('play-button').text)
            for (element, attribute), value in ANNOUNCED.items():
                check_equal('%s of %s after %s' % (attribute, element, pressed), value,
                            browser.script('return document.getElementById(arguments[0]).getAttribute(arguments[1])',
                                           element, attribute))
            browser.element('play-button').click()
        check(browser.element('picture-keys').text.startswith('Given the focus, the picture takes the arrow keys'),
              'the picture\'s description reads %r' % browser.element('picture-keys').text)
        for scrolled in (0, 0.5):
            drawn, lanes = browser.script(DRAWN_TEXT, scrolled)
            for name, kind, top, height in lanes:
                at_left = [text for text, x, y in sorted(drawn, key=lambda call: -call[2])
                           if x < LEFT_EDGE and top <= y <= top + height]
                named = [text for text in at_left if text in OCTAVES + [name]]
                expected = OCTAVES if kind == 'voice' else [name] if kind == 'place' else []
                check_equal('the names drawn at the left of %s, scrolled %d%%' % (name, scrolled * 100),
                            expected, named)
        browser.check_requests_stay_home()


# The copies for the game the panel makes, one after another in one page: the
# module converted (None: its music source picked alone), the song as the
# tracker plays it (None: the source's own song), the fewest bytes, the frame
# rate and the name the copy is offered under. Each must be the very file the
# native Toneproof writes from the same files, and the panel must show its
# proof and offer its WAV as the native proof of that copy does.
COPIES = [
    ('tune.mod', 1, False, '60', 'tune-song-1.asm'),
    ('tune.mod', 1, True, '60', 'tune-song-1-packed.asm'),
    ('tune.mod', None, True, '60', 'tune-packed.asm'),
    (None, None, True, '50', 'tune-packed.asm'),
]

# The copy's name from the music source's name, the song, the fewest bytes
# and the other inputs' names: -2, -3 and on where it would name an input.
COPY_NAMES = [
    ('Tune.ASM', None, True, [], 'Tune-packed.asm'),
    ('x.asm', 1, False, ['x-song-1.asm'], 'x-song-1-2.asm'),
    ('x.asm', None, True, ['x-packed.asm', 'x-packed-2.asm'], 'x-packed-3.asm'),
]


def native_copy(context, files, module_name, song, packed, frame_rate, output):
    """The copy the command line makes of the music source in files, then its proof: the console, the files
    and the number of events."""
    music = next(name for name in files if name != module_name)
    if song is None:
        how, read = ['--pack'], [music]
    else:
        how = ['--as-played', '--song', str(song), '--frames-per-second', frame_rate] + (['--pack'] if packed else [])
        read = [music, module_name]
    made = context.native.run('Toneproof', how + ['--output', output] + read, files, leave_out=files)
    check(made.status == 0 and list(made.files) == [output], 'the command line made no %s: %s' % (output, made.console))
    proved = [output] + ([module_name] if module_name else [])
    wav = output[:-3] + 'wav'
    proof = context.native.run('Toneproof', ['--frames-per-second', frame_rate, '--loops', '0', '--wav', wav] + proved,
                               dict(files, **made.files), leave_out=list(files) + [output])
    events = context.native.run('Toneproof', ['--frames-per-second', frame_rate, '--events'] + proved,
                                dict(files, **made.files))
    return proof.console, dict(proof.files, **made.files), len(events.console.splitlines()) - 1


# The places of notes the driver plays, though otherwise than the module
# says, in the picture: each must be drawn at a frame where the driver
# strikes a note, which a copy's rows, joined, split and moved, must not
# change. Their count, and those drawn where nothing is struck.
SOUNDING_PLACES = '''
    const {picture} = listenView;
    const struck = new Set(picture.events.map(([frame]) => frame));
    const sounding = picture.places.filter(([kind, , , , , channel]) =>
        ['drum', 'instrument', 'moved voice', 'too low'].includes(kind) && channel < 3);
    return [sounding.length, sounding.filter((place) => !struck.has(place[6])).map((place) => place.join(' '))];'''


def choose_copy(browser, song, packed):
    """Ticks the copy's options as a user would, each change proved before the next."""
    from selenium.webdriver.support.ui import Select
    for box, wanted in (('as-played', song is not None), ('fewest-bytes', packed)):
        if browser.element(box).is_enabled() and browser.element(box).is_selected() != wanted:
            browser.element(box).click()
            browser.wait_for_run('listen-form')
    if song is not None and browser.element('copy-song').get_attribute('value') != str(song):
        Select(browser.element('copy-song')).select_by_value(str(song))
        browser.wait_for_run('listen-form')


def makes_the_copies_the_game_needs(context):
    """Each copy byte for byte the command line's, proved and offered under its name; the song list is the
    proof's; a music source alone is only packed."""
    with context.browser() as browser:
        for name, song, packed, inputs, expected in COPY_NAMES:
            check_equal('the copy of %s, song %s' % (name, song), expected, browser.script(
                'return copyName(arguments[0], {song: arguments[1], packed: arguments[2]}, arguments[3])',
                name, song, packed, [name] + inputs))
        module = context.module('two_songs')
        music = context.native.run('Tonewright', ['tune.mod'], {'tune.mod': module}).files['tune.asm']
        for origin, song, packed, frame_rate, output in COPIES:
            choose_listening(browser, frame_rate, 0)
            files = {'tune.asm': music}
            if origin:
                files[origin] = module
                if browser.script('return listenView.source?.module?.name') != origin:
                    convert_in_page(context, browser, origin, module, 'pick')
                    browser.wait_for_run('listen-form')
                    proof = browser.script('return document.getElementById("listen-console").textContent')
                    songs = [line[4:] for line in proof.splitlines() if line.startswith('    song ')]
                    check(len(songs) > 1, 'the module has songs %s' % songs)
                    check_equal('the songs listed', songs, browser.script(
                        'return [...songChoice.options].map((option) => "song " + option.textContent)'))
            else:
                browser.pick('source-file', context.upload('tune.asm', music))
                browser.wait_for_run('listen-form')
                check(not browser.element('as-played').is_enabled(), 'a music source alone can be played as a song')
            choose_copy(browser, song, packed)
            browser.submit('listen-form', 'listen-button')
            console, offered, events = native_copy(context, files, origin, song, packed, frame_rate, output)
            page = browser.result('listen')
            check_equal('the proof of %s' % output, console, page.console)
            check_equal('the files offered with %s' % output, offered, page.files)
            check_equal('the marks drawn of %s' % output, events, browser.script(PICTURE_DRAWN)['voiceMarks'])
            sounding, astray = browser.script(SOUNDING_PLACES)
            check((sounding > 0) == bool(origin) and not astray, '%s: of %d places of notes played, drawn where '
                  'no note is struck: %s' % (output, sounding, astray[:5]))
        browser.check_requests_stay_home()


CASES = {name: conversion_case(case) for name, case in CONVERSIONS.items()}
CASES.update({name: append_case(case) for name, case in APPENDS.items()})
CASES.update({name: script_trouble_case(case) for name, case in SCRIPT_TROUBLES.items()})
CASES.update({name: listen_case(case) for name, case in LISTENS.items()})
CASES.update({test.__name__: test for test in (converts_again_in_one_page, served_by_static_server,
                                               links_to_manual_pages, works_with_keyboard_alone,
                                               fits_a_phone_and_200_percent_zoom, refuses_bad_listing_names,
                                               every_message_kind_has_advice, plays_and_stops,
                                               listens_with_keyboard_alone, listens_in_phone_sized_window,
                                               says_marks_under_the_pointer, refuses_counts_but_digits,
                                               tells_the_picture_without_colour, makes_the_copies_the_game_needs)})


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--page', help='the built page folder')
    parser.add_argument('--native', help='a native build folder with Tonewright, Blobfold and make_modules')
    parser.add_argument('--source', help='the source folder')
    parser.add_argument('--list', action='store_true', help='print the case names and stop')
    parser.add_argument('case', nargs='?', choices=sorted(CASES))
    options = parser.parse_args()
    if options.list:
        print(';'.join(CASES), end='')
        return 0
    if not os.path.isfile(os.path.join(options.page, 'index.html')):
        print('no page in %s: build it with cmake --build --preset web' % options.page)
        return 1
    context = None
    try:
        context = Context(options)
        CASES[options.case](context)
    except Skip as reason:
        print('skipped:', reason)
        # CI installs every tool: there a skip would hide a test that never ran.
        return 1 if os.environ.get('WEB_TESTS_REQUIRED') else SKIPPED
    except AssertionError as failure:
        print('failed:', options.case)
        print(failure)
        return 1
    finally:
        if context:
            shutil.rmtree(context.uploads, ignore_errors=True)
    print('passed:', options.case)
    return 0


if __name__ == '__main__':
    sys.exit(main())
