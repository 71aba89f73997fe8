"""Drives `quillspire-invoke --batch` from the bench scripts: sends calls, stamps every answer
and event as its line arrives, waits for answers, imports and the end of the process, and
reads the peak memory when the process runs under rss_split.py."""
import json
import os
import sqlite3
import statistics
import subprocess
import sys
import threading
import time

APP_DIR = "com.quillspire.app"


def library_path(data_home):
    return os.path.join(data_home, APP_DIR, "library.db")


def query(data_home, sql, params=()):
    """Rows of SQL on the library (a read-only connection of its own)."""
    db = sqlite3.connect(f"file:{library_path(data_home)}?mode=ro", uri=True, timeout=30)
    try:
        return db.execute(sql, params).fetchall()
    finally:
        db.close()


def import_payload(event):
    """The payload of an import event as a dict ({} for an event such as "book-added", whose
    payload is a bare id)."""
    payload = event.get("payload")
    return payload if isinstance(payload, dict) else {}


def median(values):
    return statistics.median(values) if values else float("nan")


class Harness:
    """One `quillspire-invoke --batch` process on the library in DATA_HOME."""

    def __init__(self, invoke, data_home, peak_file=None, stderr_path=None, env=None):
        command = [invoke, "--batch"]
        if peak_file:
            command = [sys.executable, os.path.join(os.path.dirname(__file__), "rss_split.py"),
                       peak_file] + command
        self.peak_file = peak_file
        self._stderr = open(stderr_path or os.devnull, "wb")
        self.started = time.monotonic()
        self.proc = subprocess.Popen(
            command,
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=self._stderr,
            env=dict(os.environ, XDG_DATA_HOME=data_home, **(env or {})),
        )
        self.sent = {}  # id -> (monotonic time, command name)
        self.answers = {}  # id -> (monotonic time, message)
        self.events = []  # (monotonic time, message)
        self.closed = False
        self._next_id = 0
        self._changed = threading.Condition()
        self._write_lock = threading.Lock()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self.proc.stdout:
            now = time.monotonic()
            message = json.loads(line)
            with self._changed:
                if "event" in message:
                    self.events.append((now, message))
                else:
                    self.answers[message.get("id")] = (now, message)
                self._changed.notify_all()
        with self._changed:
            self.closed = True
            self._changed.notify_all()

    def send(self, cmd, args=None):
        """Sends one call; returns its id."""
        with self._write_lock:
            self._next_id += 1
            call_id = self._next_id
            line = json.dumps({"id": call_id, "cmd": cmd, "args": args or {}}) + "\n"
            self.sent[call_id] = (time.monotonic(), cmd)
            try:
                self.proc.stdin.write(line.encode())
                self.proc.stdin.flush()
            except BrokenPipeError:
                pass
        return call_id

    def wait_for(self, predicate, timeout):
        """Waits until PREDICATE() is true (checked after every line) or TIMEOUT passes."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while not predicate():
                left = deadline - time.monotonic()
                if left <= 0 or self.closed:
                    return predicate()
                self._changed.wait(left)
        return True

    def answer(self, call_id, timeout=600):
        """The answer message of a call, or None when none came in TIMEOUT."""
        self.wait_for(lambda: call_id in self.answers, timeout)
        entry = self.answers.get(call_id)
        return entry[1] if entry else None

    def latency(self, call_id):
        """Seconds from sending a call to its answer (None when unanswered)."""
        if call_id not in self.answers:
            return None
        return self.answers[call_id][0] - self.sent[call_id][0]

    def call(self, cmd, args=None, timeout=600):
        return self.answer(self.send(cmd, args), timeout)

    def import_outcomes(self):
        """book id -> "completed" or "failed: TEXT", from the events seen so far."""
        outcomes = {}
        with self._changed:
            for _, event in self.events:
                payload = import_payload(event)
                if event["event"] == "import-progress" and payload["status"] == "completed":
                    outcomes[payload["book_id"]] = "completed"
                elif event["event"] == "import-error":
                    outcomes[payload["book_id"]] = "failed: " + str(payload["error"])
        return outcomes

    def finish(self, timeout=1800):
        """Closes standard input and waits for the process to end; returns its exit status,
        or None when it did not end in TIMEOUT (it is then killed)."""
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        try:
            status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            status = None
        self._reader.join(10)
        self._stderr.close()
        return status

    def kill(self):
        self.proc.kill()
        self.proc.wait()

    def peak_mib(self):
        """Peak resident memory of the process in MiB (with PEAK_FILE, after it ended)."""
        return self._peak_fields()[2]

    def peak_split_mib(self):
        """(anonymous, file-backed) sampled peaks of the process in MiB (rss_split.py)."""
        return self._peak_fields()[:2]

    def cpu_seconds(self):
        """Processor seconds the process used, user and system (with PEAK_FILE, after it ended)."""
        return self._peak_fields()[3]

    def _peak_fields(self):
        try:
            with open(self.peak_file) as f:
                anon, file, peak, cpu = f.read().split()[:4]
                return int(anon) / 1024, int(file) / 1024, int(peak) / 1024, float(cpu)
        except (OSError, ValueError, TypeError):
            return (float("nan"),) * 4


def one_call(invoke, data_home, cmd, args=None):
    """Runs one command in a process of its own and returns its answer."""
    out = subprocess.run(
        [invoke, cmd, json.dumps(args or {})],
        env=dict(os.environ, XDG_DATA_HOME=data_home),
        capture_output=True,
        check=False,
    )
    answers = [json.loads(line) for line in out.stdout.splitlines() if b'"event"' not in line[:10]]
    return answers[-1] if answers else None


def import_books(invoke, data_home, paths, timeout=1800):
    """Imports PATHS in one harness process and waits for its end; returns
    {path: (book id or None, outcome)}."""
    harness = Harness(invoke, data_home)
    ids = {path: harness.send("import_book", {"filePath": path}) for path in paths}
    result = {}
    for path, call_id in ids.items():
        answer = harness.answer(call_id, timeout) or {"error": "no answer"}
        result[path] = (answer.get("ok"), answer.get("error"))
    harness.finish(timeout)
    outcomes = harness.import_outcomes()
    return {
        path: (book_id, outcomes.get(book_id, "no end event") if book_id else "refused: " + error)
        for path, (book_id, error) in result.items()
    }


def timed_import(invoke, data_home, path, timeout=1800):
    """Imports PATH into the library of DATA_HOME (opened first by a trivial call, so that its
    creation is not counted). Returns seconds from the call to its answer ("answer"), to the
    "saving" event that ends the parse ("parsed") and to the end of the import ("total"), the
    peak MiB of the process ("peak"), its sampled anonymous and file-backed peaks ("anon",
    "file"), its processor seconds ("cpu") and the outcome."""
    peak_file = os.path.join(data_home, "peak")
    os.makedirs(data_home, exist_ok=True)
    harness = Harness(invoke, data_home, peak_file=peak_file)
    harness.call("get_tags")
    call_id = harness.send("import_book", {"filePath": path})
    answer = harness.answer(call_id, timeout) or {"error": "no answer"}
    book_id = answer.get("ok")
    outcome = "refused: " + str(answer.get("error"))
    if book_id is not None:
        harness.wait_for(lambda: book_id in harness.import_outcomes(), timeout)
        outcome = harness.import_outcomes().get(book_id, "no end event")
    harness.finish(timeout)

    sent = harness.sent[call_id][0]
    def event_time(status):
        return next((t - sent for t, e in harness.events
                     if import_payload(e).get("book_id") == book_id
                     and (import_payload(e).get("status") == status
                          or (status == "completed" and e["event"] == "import-error"))),
                    float("nan"))
    return {"answer": harness.latency(call_id) or float("nan"), "parsed": event_time("saving"),
            "total": event_time("completed"), "peak": harness.peak_mib(),
            "anon": harness.peak_split_mib()[0], "file": harness.peak_split_mib()[1],
            "cpu": harness.cpu_seconds(),
            "outcome": outcome}
