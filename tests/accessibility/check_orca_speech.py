#!/usr/bin/python3
"""Listens to Orca reading the program, as a blind user hears it.

Needs a display and a session bus of its own (tools/check-accessibility.sh gives it both). Starts
speech-dispatcher with an output module that writes what it is given into a file instead of
sounding it, then Orca with its debug log, then the program, and types with xdotool as a user
does: Shift+Tab from the notes back through the roll form to "Number of dice", Tab forward again
to "Roll them Bones", Space to roll. After each key it waits for Orca's answer in the debug log,
where Orca writes every utterance it hands to speech ("SPEECH OUTPUT") and every line it puts on
the braille display ("BRAILLE LINE"), and checks the parts that are the program's own:

  - each control's name is spoken as the focus reaches it, and a roll field's whole value after
    its name ("None", not "Non"; "2", not nothing), never before it, then its description;
  - the braille line shows the control's name and a field's whole value;
  - nothing is said about selected or unselected text: the selection a field makes as Tab enters
    it is the field's habit, not news;
  - the roll is spoken as a notification, its total first and then its dice as rolled, shown
    whole on the braille line, and handed on by speech-dispatcher to its output module.

Orca's own words around ours ("text", "push button", "panel", punctuation) are left to Orca.
Exits 0 when all of it was heard; 1 naming what was wrong and what Orca said; 77 when Orca,
speech-dispatcher or xdotool is not installed, or Orca already runs for the user (it runs only once
for each). The program is the first argument.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

WINDOW = "Orm's Dice Roller"
# Orca answers a key in well under a second; the wait is only a bound for a machine in trouble.
WAIT_SECONDS = 20
SKIPPED = 77

# The roll form from the notes backwards, as Shift+Tab goes: each control's name, and the value a
# roll field shows when the program starts (None for a control without a text of its own).
BACKWARD = [
    ("Minimum roll", "None"),
    ("Modifier", "+0"),
    ("Roll them Bones", None),
    ("Repetitions", "1"),
    ("Drop Low", None),
    ("Drop High", None),
    ("Sides", "6"),
    ("Number of dice", "2"),
]
# And from "Number of dice" forwards to the roll button.
FORWARD = [
    ("Sides", "6"),
    ("Drop High", None),
    ("Drop Low", None),
    ("Repetitions", "1"),
    ("Roll them Bones", None),
]
# A roll field's description ends with the key that opens its presets.
FIELD_DESCRIPTION = "menu key: presets"
# The announcement of a roll of the form's dice, on one line as a braille display shows it best:
# the total first, then the dice, then the roll's shorthand.
ROLL = re.compile(r"(\d+) \((\d+)\+(\d+)\); 2d6")
# What Orca says of a text selection that changes.
SELECTION_TALK = re.compile(r"\b(un)?selected\b", re.IGNORECASE)

# Orca's debug log: records that start with a timestamp; a record's own line breaks are followed
# by an indent as wide as the timestamp.
RECORD = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ")
CONTINUATION = " " * 18
SPEECH = re.compile(r"^SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?(?:\{.*\})?\s*$", re.DOTALL)
BRAILLE = re.compile(r"^BRAILLE LINE:  '(.*)'\s*$", re.DOTALL)

# Read by Orca as it starts, from its preferences folder. Orca writes its debug log into a buffered
# file; flushed at each line, the log can be followed while Orca runs.
ORCA_CUSTOMIZATIONS = """\
from orca import debug
if debug.debugFile is not None:
    debug.debugFile.reconfigure(line_buffering=True)
"""

# speech-dispatcher with one output module, which appends each text it is to speak to a file.
# An output module opens an audio device even when it makes no sound: ALSA's null device is on
# every machine.
SPEECHD_CONF = """\
LogLevel 3
LogDir "default"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "log" "sd_generic" "log.conf"
DefaultModule log
DefaultLanguage "en"
"""
SPEECHD_LOG_MODULE = """\
GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> {log}"
AddVoice "en" "MALE1" "default"
"""


class Failure(Exception):
    pass


class OrcaLog:
    """Orca's debug log as it grows: what Orca spoke and brailled, in order."""

    def __init__(self, path, processes):
        self.path = path
        self.processes = processes
        self.offset = 0
        # The log's bytes after its last line break, and the record that may go on below it.
        self.partial = b""
        self.record = None
        # ("speech" or "braille", text), in the order Orca made them.
        self.output = []

    def read(self):
        try:
            with open(self.path, "rb") as log:
                log.seek(self.offset)
                chunk = log.read()
                self.offset = log.tell()
        except FileNotFoundError:
            return
        # Read whole lines only: the rest may be half written, even half a character.
        lines = (self.partial + chunk).split(b"\n")
        self.partial = lines.pop()
        for line in (line.decode("utf-8", errors="replace") for line in lines):
            if RECORD.match(line):
                self._finish_record()
                self.record = RECORD.sub("", line)
            elif self.record is not None:
                self.record += "\n" + line.removeprefix(CONTINUATION)
        # Orca writes a record and its line break at once: a log that ends on a line break ends
        # on a whole record.
        if not self.partial:
            self._finish_record()

    def _finish_record(self):
        if self.record is None:
            return
        speech = SPEECH.match(self.record)
        if speech:
            self.output.append(("speech", speech.group(1)))
        braille = BRAILLE.match(self.record)
        if braille:
            self.output.append(("braille", braille.group(1)))
        self.record = None

    def mark(self):
        self.read()
        return len(self.output)

    def since(self, mark):
        return self.output[mark:]

    def wait_for(self, mark, found, what):
        """Reads on until found(the output since mark) is true; a Failure naming what if it never is."""
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            self.read()
            if found(self.since(mark)):
                return
            ended = [process for process in self.processes if process.poll() is not None]
            if ended or time.monotonic() > deadline:
                why = (f"{ended[0].args[0]} ended with status {ended[0].returncode}" if ended
                       else f"not within {WAIT_SECONDS} s")
                raise Failure(f"no {what}: {why}. Orca said and brailled:\n{describe(self.since(mark))}")
            time.sleep(0.05)


def whole(text):
    """A pattern for text read whole: not with a character missing, not inside a longer word."""
    return re.compile(r"(?<![\w+-])" + re.escape(text) + r"(?!\w)")


def speech_of(output):
    return [text for kind, text in output if kind == "speech"]


def braille_of(output):
    return [text for kind, text in output if kind == "braille"]


def describe(output):
    return "\n".join(f"    {kind}: {text!r}" for kind, text in output)


def read_after_name(name, value):
    """For wait_for: the control's name spoken, its value and description after it, and the
    braille line with both."""
    name_read = whole(name)

    def found(output):
        spoken = speech_of(output)
        at = next((i for i, text in enumerate(spoken) if name_read.search(text)), None)
        if at is None:
            return False
        if value is not None:
            after = [spoken[at][name_read.search(spoken[at]).end():]] + spoken[at + 1:]
            value_at = next((i for i, text in enumerate(after) if whole(value).search(text)), None)
            if value_at is None or not any(FIELD_DESCRIPTION in text for text in after[value_at:]):
                return False
        return any(name_read.search(line) and (value is None or whole(value).search(line))
                   for line in braille_of(output))

    return found


def value_before_name(output, name, value):
    """The utterance that told the field's value before its name, if any."""
    spoken = speech_of(output)
    name_read = whole(name)
    at = next(i for i, text in enumerate(spoken) if name_read.search(text))
    before = spoken[:at] + [spoken[at][:name_read.search(spoken[at]).start()]]
    return next((text for text in before if whole(value).search(text)), None)


def start_speech_dispatcher(folder, environment):
    """speech-dispatcher answering on its socket in the environment's runtime folder, and the file
    its output module writes."""
    config = os.path.join(environment["XDG_CONFIG_HOME"], "speech-dispatcher")
    os.makedirs(os.path.join(config, "modules"))
    with open(os.path.join(config, "speechd.conf"), "w") as conf:
        conf.write(SPEECHD_CONF)
    spoken = os.path.join(folder, "speech-dispatcher.txt")
    with open(os.path.join(config, "modules", "log.conf"), "w") as conf:
        conf.write(SPEECHD_LOG_MODULE.format(log=spoken))
    server = subprocess.Popen(["speech-dispatcher", "--run-single", "--timeout", "0"],
                              env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    socket = os.path.join(environment["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
    deadline = time.monotonic() + WAIT_SECONDS
    while not os.path.exists(socket):
        if server.poll() is not None or time.monotonic() > deadline:
            server.kill()
            logs = os.path.join(os.path.dirname(socket), "log")
            messages = "".join(open(os.path.join(logs, name)).read()[-2000:] for name in sorted(os.listdir(logs))) \
                if os.path.isdir(logs) else ""
            raise Failure(f"speech-dispatcher did not start:\n{messages}")
        time.sleep(0.05)
    return server, spoken


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


def listen(program, folder):
    """Runs it all; returns the roll as Orca spoke it, or raises a Failure."""
    # A home of its own: the program starts with its fields as shipped, Orca with its defaults.
    environment = dict(os.environ)
    for variable, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                          ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
        environment[variable] = os.path.join(folder, sub)
        os.makedirs(environment[variable], mode=0o700)
    environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    environment.pop("SPEECHD_ADDRESS", None)

    processes = []
    try:
        speech_dispatcher, handed_on = start_speech_dispatcher(folder, environment)
        processes.append(speech_dispatcher)
        preferences = os.path.join(folder, "orca")
        os.makedirs(preferences)
        with open(os.path.join(preferences, "orca-customizations.py"), "w") as customizations:
            customizations.write(ORCA_CUSTOMIZATIONS)
        log_path = os.path.join(folder, "orca-debug.txt")
        said = open(os.path.join(folder, "orca-output.txt"), "w+")
        processes.append(subprocess.Popen(["orca", "--user-prefs", preferences, "--debug-file", log_path],
                                          env=environment, stdout=said, stderr=subprocess.STDOUT))
        log = OrcaLog(log_path, processes)
        try:
            log.wait_for(0, lambda output: any("Screen reader on" in text for text in speech_of(output)),
                         "word from Orca that it is on")
        except Failure as failure:
            said.seek(0)
            raise Failure(f"{failure}\nOrca's own output:\n{said.read()[-3000:]}") from None

        mark = log.mark()
        processes.append(subprocess.Popen([program], env=environment))
        window = subprocess.run(["timeout", str(WAIT_SECONDS), "xdotool", "search", "--sync", "--name",
                                 f"^{WINDOW}$"], capture_output=True, text=True).stdout.split()
        if not window:
            raise Failure(f"no window '{WINDOW}' appeared")
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=True)
        log.wait_for(mark, read_after_name("Notes", None), "'Notes', where the focus is as the window opens")

        failures = []
        for keys, name, value in ([("shift+Tab", name, value) for name, value in BACKWARD]
                                  + [("Tab", name, value) for name, value in FORWARD]):
            mark = log.mark()
            key(keys)
            log.wait_for(mark, read_after_name(name, value),
                         f"'{name}'" + (f", its value '{value}' and its description" if value else "")
                         + f" after {keys}")
            early = value and value_before_name(log.since(mark), name, value)
            if early:
                failures.append(f"'{name}': its value '{value}' was spoken before its name, in {early!r}\n"
                                + describe(log.since(mark)))

        mark = log.mark()
        key("space")

        def heard_roll(output):
            rolls = [ROLL.search(text) for text in speech_of(output)]
            return any(roll and roll.group(0) in line for roll in rolls for line in braille_of(output))

        log.wait_for(mark, heard_roll, "roll spoken and brailled whole after Space on 'Roll them Bones'")
        output = log.since(mark)
        spoken = speech_of(output)
        at, roll = next((i, ROLL.search(text)) for i, text in enumerate(spoken) if ROLL.search(text))
        total, first, second = (int(number) for number in roll.groups())
        if not (1 <= first <= 6 and 1 <= second <= 6 and first + second == total):
            failures.append(f"the roll was read as {roll.group(0)!r}\n" + describe(output))
        # Orca tells the role of an object that shows itself without taking the focus.
        if not any("notification" in text for text in spoken[:at] + [spoken[at][:roll.start()]]):
            failures.append("the roll was not spoken as a notification\n" + describe(output))
        result = roll.group(0)
        deadline = time.monotonic() + WAIT_SECONDS
        while not (os.path.exists(handed_on) and result in open(handed_on).read()):
            if time.monotonic() > deadline:
                failures.append(f"speech-dispatcher's output module was not given {result!r}")
                break
            time.sleep(0.05)

        failures += [f"Orca spoke of a text selection: {text!r}"
                     for text in speech_of(log.output) if SELECTION_TALK.search(text)]
        if failures:
            raise Failure("\n".join(failures))
        return roll.group(0)
    finally:
        # Orca first, while everything it talks to still answers (with the program gone it takes
        # seconds to leave); then the program, then speech-dispatcher.
        for process in sorted(reversed(processes), key=lambda process: process.args[0] != "orca"):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} PROGRAM", file=sys.stderr)
        return 2
    missing = [tool for tool in ("orca", "speech-dispatcher", "xdotool") if shutil.which(tool) is None]
    if missing:
        print(f"SKIPPED: what Orca speaks was not checked: {', '.join(missing)} not installed "
              "(bash tools/build.sh deps accessibility installs what the check needs)")
        return SKIPPED
    # Orca runs once for each user: it leaves at once where another runs.
    others = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True,
                            text=True).stdout if shutil.which("pgrep") else ""
    if others.split():
        print(f"SKIPPED: what Orca speaks was not checked: Orca already runs for this user "
              f"(process {', '.join(others.split())}), and Orca runs only once for each user")
        return SKIPPED
    program = os.path.realpath(sys.argv[1])
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="orca-speech-") as folder:
        try:
            roll = listen(program, folder)
        except Failure as failure:
            print(f"FAILED: what Orca speaks: {failure}")
            return 1
    print(f"Orca read the roll form's names and values and announced the roll {roll!r} "
          f"({time.monotonic() - started:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
