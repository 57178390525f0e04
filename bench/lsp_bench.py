#!/usr/bin/env python3
"""Measures sondrel-lsp beside sondrel-lint, as bench/lsp runs it.

Usage: lsp_bench.py SONDREL_LSP SONDREL_LINT WORK_DIR EXAMPLE [RUNS]

  1. after an edit of a 200,000-line document: from the change sent to the
     first byte of its diagnostics (the client's reading of them left out), against sondrel-lint --format json on a file of
     the same text (the median of RUNS each, taken in turns); a document
     of few problems, and one with an unknown command on every 14th line
  2. a 300-line document: the time per edit, from the change sent to its
     diagnostics received, over 200 edits one after another
  3. peak memory of the server holding the 200,000-line document, against
     the document's bytes (VmHWM, the process's peak resident set)
  4. start-up: from starting the server to the first diagnostics of
     EXAMPLE, against sondrel-lint's whole run on it
"""
import json
import os
import statistics
import subprocess
import sys
import time

lsp, lint, work, example = sys.argv[1:5]
runs = int(sys.argv[5]) if len(sys.argv) > 5 else 10
URI = "file:///bench/plan.txt"


class Client:
    def __init__(self):
        self.process = subprocess.Popen([lsp], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.next_id = 0

    def send(self, message):
        body = json.dumps(message).encode()
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.process.stdin.flush()

    def receive(self):
        length = None
        while True:
            line = self.process.stdout.readline()
            if length is None:
                # The server has built the whole message when its header comes.
                self.received_at = time.perf_counter()
            if line in (b"\r\n", b""):
                break
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        return json.loads(self.process.stdout.read(length))

    def request(self, method, params):
        self.next_id += 1
        self.send({"jsonrpc": "2.0", "id": self.next_id, "method": method, "params": params})
        while True:
            message = self.receive()
            if message.get("id") == self.next_id:
                return message

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def diagnostics(self, version):
        while True:
            message = self.receive()
            if message.get("method") == "textDocument/publishDiagnostics" and message["params"].get("version") == version:
                return message["params"]["diagnostics"]

    def start(self):
        self.request("initialize", {"processId": None, "rootUri": None,
                                    "capabilities": {"general": {"positionEncodings": ["utf-16"]}}})
        self.notify("initialized", {})

    def open(self, text, version=1):
        self.notify("textDocument/didOpen",
                    {"textDocument": {"uri": URI, "languageId": "sondrel", "version": version, "text": text}})

    def change(self, version, line, character, text):
        self.notify("textDocument/didChange", {
            "textDocument": {"uri": URI, "version": version},
            "contentChanges": [{"range": {"start": {"line": line, "character": character},
                                          "end": {"line": line, "character": character + 1}}, "text": text}]})

    def peak_kib(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])

    def stop(self):
        self.request("shutdown", None)
        self.notify("exit", None)
        self.process.wait()


def document(lines, problems=False):
    commands = ["MPS 2", "MIS 1 500", "PFD 2 1000", "PTO 2 36000", "DTD 1 3000", "SDC 2 1", "ATD 1500", "PSW 600",
                "DSI 10000", "SST 3600", "ACA 4", "PAL -100 900", "// === Section ==="]
    if problems:
        commands.append("MIZ 1 500")
    return "".join(commands[i % len(commands)] + "\n" for i in range(lines))


def lint_seconds(path):
    start = time.perf_counter()
    subprocess.run([lint, "--format", "json", path], stdout=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


def ratio(a, b):
    return f"{a / b:.2f}"


def after_edits(text, path):
    with open(path, "w") as out:
        out.write(text)
    client = Client()
    client.start()
    client.open(text)
    client.diagnostics(1)
    server_times, lint_times = [], []
    version = 1
    for run in range(runs):
        version += 1
        # Typing over a character in the middle of the document.
        start = time.perf_counter()
        client.change(version, 100_000, 1, "PS"[run % 2])
        published = client.diagnostics(version)
        server_times.append(client.received_at - start)
        lint_times.append(lint_seconds(path))
    server = statistics.median(server_times)
    alone = statistics.median(lint_times)
    print(f"server {server * 1000:.1f} ms, sondrel-lint {alone * 1000:.1f} ms: {ratio(server, alone)}x (aim 1.2x)"
          f", {len(published)} diagnostics")
    return client


big = document(200_000)
print(f"== 1. diagnostics after an edit, 200,000 lines ({len(big.encode())} bytes)")
client = after_edits(big, os.path.join(work, "big.txt"))
print("== 3. peak memory holding it")
peak = client.peak_kib()
document_kib = len(big.encode()) / 1024
print(f"peak {peak} KiB, document {document_kib:.0f} KiB: {ratio(peak, document_kib)}x (aim 3x)")
client.stop()
idle = Client()
idle.start()
idle_peak = idle.peak_kib()
idle.stop()
print(f"   (an idle server's peak: {idle_peak} KiB; above it: {ratio(peak - idle_peak, document_kib)}x)")

print("== 1. the same with an unknown command on every 14th line")
after_edits(document(200_000, problems=True), os.path.join(work, "problems.txt")).stop()

print("== 2. time per edit, 300 lines")
client = Client()
client.start()
client.open(document(300))
client.diagnostics(1)
edits = 200
start = time.perf_counter()
for version in range(2, 2 + edits):
    client.change(version, version % 300, 0, "M")
    client.diagnostics(version)
per_edit = (time.perf_counter() - start) / edits
print(f"{per_edit * 1000:.3f} ms per edit, round trip included (aim 1 ms)")
client.stop()

print(f"== 4. start-up to the first diagnostics of {os.path.basename(example)}")
with open(example) as source:
    example_text = source.read()
startups, lint_runs = [], []
for run in range(runs):
    start = time.perf_counter()
    client = Client()
    client.start()
    client.open(example_text)
    client.diagnostics(1)
    startups.append(time.perf_counter() - start)
    client.stop()
    lint_runs.append(lint_seconds(example))
first = statistics.median(startups)
whole = statistics.median(lint_runs)
print(f"server {first * 1000:.2f} ms, sondrel-lint {whole * 1000:.2f} ms: {ratio(first, whole)}x (aim 1.5x)")
