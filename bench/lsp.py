#!/usr/bin/env python3
"""verdax lsp as an editor drives it: the time from a change to its
diagnostics, and the server's peak memory for a document of any size.

  bench/lsp.py VERDAX TEXT [--markdown] [--changes N]

TEXT (UTF-8) is opened as one document (plain text, or Markdown with
--markdown); then N changes are sent one at a time, each a character typed
at the start of a line further down, and the time from each change to the
first byte of the diagnostics of its version is taken (the server on the
one core CORE names, when it names one). Prints the median and the worst of
them, the first check's time, the number of diagnostics, and the server's
peak resident memory (VmHWM) before the changes and at the end.
"""
import json
import os
import statistics
import subprocess
import sys
import time

arrived = 0.0  # when the last message began to arrive


def send(server, message):
    body = json.dumps(message, ensure_ascii=False).encode()
    server.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
    server.stdin.flush()


def receive(server):
    global arrived
    length = None
    while True:
        line = server.stdout.readline()
        if not line:
            raise SystemExit("the server ended")
        if length is None:
            arrived = time.perf_counter()  # the message's first byte: the server has done its part
        if line in (b"\r\n", b"\n"):
            break
        name, _, value = line.decode().partition(":")
        if name.lower() == "content-length":
            length = int(value)
    return json.loads(server.stdout.read(length))


def diagnostics(server, version):
    while True:
        message = receive(server)
        if message.get("method") == "textDocument/publishDiagnostics" and message["params"].get("version") == version:
            return message["params"]["diagnostics"]


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    args = sys.argv[1:]
    verdax, path = args[0], args[1]
    markdown = "--markdown" in args
    changes = int(args[args.index("--changes") + 1]) if "--changes" in args else 20
    text = open(path, encoding="utf-8").read()
    lines = text.count("\n")
    # The server alone on the core CORE names, when it names one.
    pin = ["taskset", "-c", os.environ["CORE"]] if os.environ.get("CORE") else []
    server = subprocess.Popen(pin + [verdax, "lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    send(server, {"jsonrpc": "2.0", "id": 1, "method": "initialize",
                  "params": {"processId": None, "rootUri": None, "capabilities": {}}})
    receive(server)
    send(server, {"jsonrpc": "2.0", "method": "initialized", "params": {}})
    uri = "file://" + os.path.abspath(path)  # the .verdax.toml of its folder holds
    start = time.perf_counter()
    send(server, {"jsonrpc": "2.0", "method": "textDocument/didOpen",
                  "params": {"textDocument": {"uri": uri, "languageId": "markdown" if markdown else "plaintext",
                                              "version": 1, "text": text}}})
    found = len(diagnostics(server, 1))
    first = arrived - start
    opened_kb = peak_kb(server.pid)
    times = []
    for version in range(2, changes + 2):
        line = (version * 7919) % max(lines, 1)
        start = time.perf_counter()
        send(server, {"jsonrpc": "2.0", "method": "textDocument/didChange",
                      "params": {"textDocument": {"uri": uri, "version": version},
                                 "contentChanges": [{"range": {"start": {"line": line, "character": 0},
                                                               "end": {"line": line, "character": 0}},
                                                     "text": "あ"}]}})
        diagnostics(server, version)
        times.append(arrived - start)
    final_kb = peak_kb(server.pid)
    send(server, {"jsonrpc": "2.0", "id": 2, "method": "shutdown"})
    receive(server)
    send(server, {"jsonrpc": "2.0", "method": "exit"})
    server.wait()
    size = os.path.getsize(path)
    print(f"{'markdown' if markdown else 'plain'} {size:,} bytes, {lines:,} lines: first check {first * 1000:.1f} ms, "
          f"{found} diagnostics; {changes} changes: median {statistics.median(times) * 1000:.1f} ms, "
          f"worst {max(times) * 1000:.1f} ms; peak memory {opened_kb / 1024:.0f} MB after the open, "
          f"{final_kb / 1024:.0f} MB at the end")


main()
