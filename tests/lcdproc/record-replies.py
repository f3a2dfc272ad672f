#!/usr/bin/env python3
"""Records the reference server's replies to protocol-lines.txt.

Starts Debian's LCDd (package lcdproc) with its text driver on a free loopback
port, sends each line followed by an unknown command ("sentinelN"), and takes
everything up to the complaint about that command as the line's replies. Writes protocol-replies.txt:

    > the line sent
    < a reply
    ! listen s1        (pushed by the server, not an answer: compared apart)

`menuevent` lines come while their command is handled, before its `success`:
they are answers. Lines that would have LCDd write through freed or foreign
memory (an item added into an action, an alpha item's -maxlength out of range
followed by more options) are left out: it crashes or differs by chance.

Run it again after changing the lines: python3 tests/lcdproc/record-replies.py
"""
import os
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PUSHED = ("listen ", "ignore ")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    lines = []
    with open(os.path.join(HERE, "protocol-lines.txt"), encoding="utf-8") as f:
        for raw in f:
            raw = raw.rstrip("\n")
            if not raw.startswith("#"):
                lines.append(raw)
    port = free_port()
    with tempfile.TemporaryDirectory() as tmp:
        conf = os.path.join(tmp, "LCDd.conf")
        with open(conf, "w") as f:
            f.write("[server]\nDriverPath=/usr/lib/x86_64-linux-gnu/lcdproc/\n"
                    "Driver=text\nBind=127.0.0.1\nPort=%d\nForeground=yes\n"
                    "ServerScreen=no\nReportToSyslog=no\n"
                    "[text]\nSize=20x8\n" % port)
        server = subprocess.Popen(["LCDd", "-c", conf, "-f"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                try:
                    conn = socket.create_connection(("127.0.0.1", port), timeout=5)
                    break
                except OSError:
                    time.sleep(0.05)
            else:
                sys.exit("LCDd did not start")
            out = []
            reader = conn.makefile("rb")
            for line in lines:
                conn.sendall(line.encode("utf-8") + b"\n")
                out.append("> " + line)
                if line == "bye":
                    # The server closes the connection; what came before is kept.
                    while True:
                        reply = reader.readline()
                        if not reply:
                            break
                        text = reply.decode("latin-1").rstrip("\n")
                        out.append(("! " if text.startswith(PUSHED) else "< ") + text)
                    break
                sentinel = 'huh? Invalid command "sentinel%d"' % len(out)
                conn.sendall(b"sentinel%d\n" % len(out))
                while True:
                    reply = reader.readline()
                    if not reply:
                        sys.exit("the server closed the connection after: " + line)
                    text = reply.decode("latin-1").rstrip("\n")
                    if text == sentinel:
                        break
                    out.append(("! " if text.startswith(PUSHED) else "< ") + text)
                time.sleep(0.3 if line.startswith("screen_") else 0.0)
            conn.close()
        finally:
            server.terminate()
            server.wait(timeout=10)
    with open(os.path.join(HERE, "protocol-replies.txt"), "w", encoding="utf-8") as f:
        f.write("# Replies of LCDd 0.5.9 (Debian's lcdproc) to protocol-lines.txt, recorded by\n"
                "# record-replies.py. '>' sent, '<' answered, '!' pushed by the server.\n")
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
