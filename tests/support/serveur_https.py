#!/usr/bin/env python3
"""A loopback HTTPS server for tests: python3 serveur_https.py FOLDER.

Serves FOLDER/cert.pem and FOLDER/key.pem on 127.0.0.1 at a free port, written to
FOLDER/port once it listens. Request n (from 1) is recorded as FOLDER/reqN.path (the
request's path and query), FOLDER/reqN.method, FOLDER/reqN.headers and FOLDER/reqN.body,
and one line "METHOD path" is appended to FOLDER/log.

The answer: the first entry of FOLDER/answers.json (a list) whose "path" begins the
request's path (and holds "contains", and not "lacks", when given), with "status" (200), "body" (text) or "file" (a name in FOLDER/www),
"delay" (seconds before the answer), "pause" ([bytes, seconds]: the body stops that long
after that many bytes), "cookies" (Set-Cookie values), "truncate" (bytes
actually sent of a body announced whole) and "content_type"; else, for a POST,
FOLDER/replyN, FOLDER/reply or "#00 OK"; else, for a GET, the file of FOLDER/www named by
the path without its query, or 404. Ends when FOLDER/stop exists or after 300 s.
"""

import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse

folder = sys.argv[1]
lock = threading.Lock()
count = [0]


def scripted(path):
    name = os.path.join(folder, "answers.json")
    if not os.path.exists(name):
        return None
    with open(name) as f:
        for entry in json.load(f):
            if (path.startswith(entry.get("path", "")) and entry.get("contains", "") in path
                    and not ("lacks" in entry and entry["lacks"] in path)):
                return entry
    return None


def www_file(name):
    base = os.path.realpath(os.path.join(folder, "www"))
    path = os.path.realpath(os.path.join(base, name))
    if not path.startswith(base + os.sep) or not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        return f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def record(self, body):
        with lock:
            count[0] += 1
            n = count[0]
            with open(os.path.join(folder, f"req{n}.body"), "wb") as f:
                f.write(body)
            with open(os.path.join(folder, f"req{n}.method"), "w") as f:
                f.write(self.command)
            with open(os.path.join(folder, f"req{n}.headers"), "w") as f:
                f.write(str(self.headers))
            with open(os.path.join(folder, f"req{n}.path.tmp"), "w") as f:
                f.write(self.path)
            os.rename(os.path.join(folder, f"req{n}.path.tmp"), os.path.join(folder, f"req{n}.path"))
            with open(os.path.join(folder, "log"), "a") as f:
                f.write(f"{self.command} {self.path}\n")
        return n

    def answer(self, status, body, cookies=(), delay=0, truncate=None, content_type="application/octet-stream",
               pause=None):
        if delay:
            time.sleep(delay)
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for c in cookies:
            self.send_header("Set-Cookie", c)
        if truncate is not None:
            self.send_header("Connection", "close")
        self.end_headers()
        try:
            sent = body if truncate is None else body[:truncate]
            if pause:
                self.wfile.write(sent[:pause[0]])
                self.wfile.flush()
                time.sleep(pause[1])
                sent = sent[pause[0]:]
            self.wfile.write(sent)
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
        if truncate is not None:
            self.close_connection = True

    def reply(self, n, default):
        entry = scripted(self.path)
        if entry is not None:
            if "file" in entry:
                body = www_file(entry["file"]) or b""
            else:
                body = entry.get("body", "").encode("latin-1")
            self.answer(entry.get("status", 200), body, entry.get("cookies", []), entry.get("delay", 0),
                        entry.get("truncate"), entry.get("content_type", "application/octet-stream"),
                        entry.get("pause"))
            return
        default(n)

    def post_default(self, n):
        reply = b"#00 OK"
        for name in (f"reply{n}", "reply"):
            path = os.path.join(folder, name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    reply = f.read()
                break
        self.answer(200, reply)

    def get_default(self, n):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path.lstrip("/"))
        body = www_file(name)
        if body is None:
            self.answer(404, b"<html>Not found</html>", content_type="text/html")
        else:
            self.answer(200, body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        n = self.record(self.rfile.read(length))
        self.reply(n, self.post_default)

    def do_GET(self):
        n = self.record(b"")
        self.reply(n, self.get_default)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem"))
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
threading.Thread(target=server.serve_forever, daemon=True).start()
start = time.time()
while not os.path.exists(os.path.join(folder, "stop")) and time.time() - start < 300:
    time.sleep(0.05)
server.shutdown()
