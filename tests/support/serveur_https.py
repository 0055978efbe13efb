#!/usr/bin/env python3
"""A loopback HTTPS server for tests: python3 serveur_https.py FOLDER.

Serves FOLDER/cert.pem and FOLDER/key.pem on 127.0.0.1 at a free port, written to
FOLDER/port once it listens. Request n (from 1) is recorded as FOLDER/reqN.path (the
request's path and query) and FOLDER/reqN.body; the answer is FOLDER/replyN when it exists,
else FOLDER/reply, else "#00 OK". Ends when FOLDER/stop exists or after 120 s.
"""

import http.server
import os
import ssl
import sys
import threading
import time

folder = sys.argv[1]
count = [0]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        count[0] += 1
        n = count[0]
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with open(os.path.join(folder, f"req{n}.body"), "wb") as f:
            f.write(body)
        with open(os.path.join(folder, f"req{n}.path"), "w") as f:
            f.write(self.path)
        reply = b"#00 OK"
        for name in (f"reply{n}", "reply"):
            path = os.path.join(folder, name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    reply = f.read()
                break
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem"))
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
threading.Thread(target=server.serve_forever, daemon=True).start()
start = time.time()
while not os.path.exists(os.path.join(folder, "stop")) and time.time() - start < 120:
    time.sleep(0.05)
server.shutdown()
