#!/usr/bin/env python3
"""A loopback user-space peer for tests: python3 pair_drel.py FOLDER TOOL.

Serves FOLDER/cert.pem and FOLDER/key.pem on 127.0.0.1 at a free port (written to
FOLDER/port). Every POST to /cgi-bin/drel/2.0/drel.pl is opened with TOOL (the project's
body format on the command line, run with an argument vector), answered, and the answer
sealed with TOOL again.

Accounts: FOLDER/accounts.json, {"name": {"password": ..., "spaceMaxSize": MB, ...}}, read
on every request. "login" (user, value) checks the password and issues a session; every
action but "exist", "create" and "login" is refused ("err", reason "NO SESSION") without the
session of its user. Each space lives in FOLDER/space/NAME/ (its files) and
FOLDER/space/NAME.json (folders, files, comments, messages, description, templates).

Log: one JSON line per decoded request in FOLDER/requests.jsonl ({"id", "session",
"action", "pairs": [[key, value], ...]}); the plain answers in FOLDER/answers.jsonl.
Scripted answers: FOLDER/script.json, a list of {"action", "reply"} (the plain answer
text) or {"action", "raw"} (bytes sent as they are), with "when" ({key: value} the request's
pairs must hold); the first entry that matches is used once and removed. Backups: the
user's files made into a tar.gz by tar czf, or FOLDER/backup.bin when present. Ends when FOLDER/stop exists or after 600 s.
"""

import base64
import http.server
import json
import os
import secrets
import shutil
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
import zlib

folder = sys.argv[1]
tool = sys.argv[2]
lock = threading.Lock()
sessions = {}
OPEN = ("exist", "create", "login")


def path_of(name):
    return os.path.join(folder, name)


def load_json(name, default):
    p = path_of(name)
    if not os.path.exists(p):
        return default
    with open(p) as f:
        return json.load(f)


def save_json(name, value):
    p = path_of(name)
    with open(p + ".tmp", "w") as f:
        json.dump(value, f, indent=1, sort_keys=True)
    os.rename(p + ".tmp", p)


def append_line(name, value):
    with open(path_of(name), "a") as f:
        f.write(json.dumps(value) + "\n")


def encode_value(text):
    out = []
    for b in text.encode("latin-1", "replace"):
        c = chr(b)
        if c.isascii() and (c.isalnum() or c in "-_.~ /:!*()',;@$"):
            out.append(c)
        else:
            out.append("%%%02X" % b)
    return "".join(out)


def table_text(pairs):
    return "".join(f"{k}{{{encode_value(str(v))}}}\n" for k, v in pairs)


def parse_table(text):
    """The keyed table's text form: key{percent-encoded value} lines."""
    out = []
    i = 0
    while i < len(text):
        b = text.find("{", i)
        if b < 0:
            break
        e = text.find("}", b + 1)
        e = len(text) if e < 0 else e
        out.append((text[i:b].strip(), urllib.parse.unquote_plus(text[b + 1:e], encoding="latin-1")))
        i = e + 1
    return out


def b64d(text):
    """The client's Base64: "-" and "_" for "+" and "/", no padding."""
    text = text.strip()
    return base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))


def b64e(data):
    """The client's alphabet: "-" and "_", no padding."""
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


def run_tool(mode, data):
    r = subprocess.run([tool, mode], input=data, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return r.stdout if r.returncode == 0 else None


def safe_path(path):
    parts = [p for p in path.split("/") if p != ""]
    for p in parts:
        if p in (".", "..") or "\\" in p or any(ord(c) < 32 for c in p):
            return None
    return "/" + "/".join(parts) if parts else ""


def split_path(path):
    i = path.rfind("/")
    return (path[:i], path[i + 1:]) if i >= 0 else ("", path)


class Space:
    def __init__(self, user):
        self.user = user
        self.name = f"space/{user}.json"
        os.makedirs(path_of(f"space/{user}"), exist_ok=True)
        self.state = load_json(self.name, {"folders": {}, "files": {}, "messages": "", "description": {},
                                           "template": "default", "templateFile": "", "parts": {},
                                           "published": [], "undo": None})

    def save(self):
        save_json(self.name, self.state)

    def disk(self, path, ext):
        return path_of(f"space/{self.user}") + "/" + path.strip("/").replace("/", "__") + "." + ext

    def used(self):
        return sum(f.get("size", 0) for f in self.state["files"].values())


def png(width, height, rgb):
    """A plain colour as an 8-bit RGB PNG."""
    def chunk(kind, data):
        return len(data).to_bytes(4, "big") + kind + data + zlib.crc32(kind + data).to_bytes(4, "big")
    raw = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    header = width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes([8, 2, 0, 0, 0])
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


# The site templates: key, name, description and the colour of the picture.
TEMPLATES = [("default", "Default", "Plain pages", (230, 230, 230)), ("blue", "Blue", "Blue pages", (40, 90, 200))]


def template_list():
    return table_text([(key, table_text([("name", name), ("text", text), ("icon", b64e(png(120, 80, rgb)))]))
                       for key, name, text, rgb in TEMPLATES])


def answer(result, param=None, **more):
    pairs = [("result", result)]
    if param is not None:
        pairs.append(("param", param))
    pairs += list(more.items())
    return table_text(pairs)


def tree_text(space):
    folders, files = space.state["folders"], space.state["files"]

    def level(path):
        out = []
        for p in sorted(f for f in folders if split_path(f)[0] == path):
            d = folders[p]
            flags = ("1" if d.get("comment") else "0") + ("1" if d.get("open") else "0")
            out.append(f'>"{split_path(p)[1]}" "" "{d.get("priority", 0)}" "" "" "{flags}"')
            out.append(level(p))
            out.append("<")
        for p in sorted(f for f in files if split_path(f)[0] == path):
            e = files[p]
            flags = "1" if e.get("comment") else "0"
            out.append(f'_"{split_path(p)[1]}" "{e.get("ext", "")}" "{e.get("priority", 0)}" "{e.get("size", 0)}" '
                       f'"{e.get("date", 0)}" "{flags}"')
        return "\n".join(x for x in out if x)

    return level("")


def act_folder(space, action, p):
    st = space.state
    path = safe_path(p.get("path", ""))
    if path is None:
        return answer("err", reason="BAD PATH")
    if action == "createfolder":
        if path in st["folders"] or not path:
            return answer("no")
        st["folders"][path] = {"priority": 0, "open": 0, "comment": ""}
    elif action == "deletefolder":
        if path not in st["folders"]:
            return answer("no")
        for k in [k for k in st["folders"] if k == path or k.startswith(path + "/")]:
            del st["folders"][k]
        for k in [k for k in st["files"] if k.startswith(path + "/")]:
            del st["files"][k]
    elif action in ("renamefolder", "movefolder"):
        new = safe_path(p.get("newpath", ""))
        if new is None or path not in st["folders"] or new in st["folders"] or (new + "/").startswith(path + "/"):
            return answer("no")
        for table in ("folders", "files"):
            moved = {}
            for k in list(st[table]):
                if k == path or k.startswith(path + "/"):
                    moved[new + k[len(path):]] = st[table].pop(k)
            st[table].update(moved)
    elif action == "setfoldercomment":
        st["folders"].setdefault(path, {})["comment"] = p.get("data", "")
    elif action == "getfoldercomment":
        return answer("yes", st["folders"].get(path, {}).get("comment", ""))
    elif action == "setfolderpriority":
        st["folders"].setdefault(path, {})["priority"] = int(p.get("value", "0") or 0)
    elif action == "setfolderopenstatus":
        st["folders"].setdefault(path, {})["open"] = int(p.get("value", "0") or 0)
    space.save()
    return answer("yes")


def act_table_folders(space, action, p):
    key = "priority" if action == "setfolderspriority" else "open"
    for name, value in parse_table(p.get("data", "")):
        path = safe_path(name)
        if path is not None and path in space.state["folders"]:
            space.state["folders"][path][key] = int(value or 0)
    space.save()
    return answer("yes")


def act_file(space, action, p):
    st = space.state
    path = safe_path(p.get("path", ""))
    if path is None:
        return answer("err", reason="BAD PATH")
    files = st["files"]
    if action == "uploadfile":
        data = b64d(p.get("data", ""))
        limit = int(st["description"].get("spaceMaxSize", "0") or 0) * 1048576
        old = files.get(path, {}).get("size", 0)
        if limit and space.used() - old + len(data) > limit:
            return answer("err", reason="QUOTA")
        ext = p.get("ext", "")
        with open(space.disk(path, ext), "wb") as f:
            f.write(data)
        check = subprocess.run(["xmllint", "--html", "--nonet", "--noout", space.disk(path, ext)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        entry = files.get(path, {"priority": 0, "comment": ""})
        entry.update({"ext": ext, "size": len(data), "date": int(p.get("time", "0") or 0),
                      "html": check.returncode == 0,
                      "style": [p.get("style1", ""), p.get("style2", ""), p.get("style3", "")]})
        files[path] = entry
    elif path not in files:
        return answer("no")
    elif action == "downloadfile":
        with open(space.disk(path, files[path]["ext"]), "rb") as f:
            return answer("yes", b64e(f.read()))
    elif action == "deletefile":
        del files[path]
    elif action in ("renamefile", "movefile"):
        new = safe_path(p.get("newpath", ""))
        if new is None or new in files:
            return answer("no")
        os.rename(space.disk(path, files[path]["ext"]), space.disk(new, files[path]["ext"]))
        files[new] = files.pop(path)
    elif action == "setfilecomment":
        files[path]["comment"] = p.get("data", "")
    elif action == "getfilecomment":
        return answer("yes", files[path].get("comment", ""))
    elif action == "setfilepriority":
        files[path]["priority"] = int(p.get("value", "0") or 0)
    elif action == "setfileicon":
        if st["description"].get("refuseIcons"):
            return answer("no")
        files[path]["icon"] = len(b64d(p.get("data", "")))
    elif action == "deletefileicon":
        files[path]["icon"] = 0
    space.save()
    return answer("yes")


def act_backup(space, action, p):
    st = space.state
    archive = path_of(f"space/{space.user}.tgz")
    if action == "getuserspacepart":
        if p.get("init") == "1":
            if os.path.exists(path_of("backup.bin")):
                shutil.copyfile(path_of("backup.bin"), archive)
            elif not os.listdir(path_of(f"space/{space.user}")):
                return answer("yes", "0")
            else:
                subprocess.run(["tar", "czf", archive, "-C", path_of("space"), space.user], check=True)
            return answer("yes", str(os.path.getsize(archive)))
        start, size = int(p.get("start", "0")), int(p.get("size", "0"))
        with open(archive, "rb") as f:
            f.seek(start)
            return answer("yes", b64e(f.read(size)))
    if action == "setuserspace":
        with open(path_of(f"space/{space.user}.restored"), "wb") as f:
            f.write(b64d(p.get("data", "")))
        return answer("yes")
    parts = st["parts"]
    parts[p.get("start", "0")] = [int(p.get("size", "0")), int(p.get("filesize", "0"))]
    with open(path_of(f"space/{space.user}.restored"), "r+b" if os.path.exists(
            path_of(f"space/{space.user}.restored")) else "wb") as f:
        f.seek(int(p.get("start", "0")))
        f.write(b64d(p.get("data", "")))
    space.save()
    return answer("yes")


def description_text(space, account):
    d = {"name": space.user, "spaceMaxSize": account.get("spaceMaxSize", 0),
         "adminPasswordEnabled": 1 if account.get("password") else 0, "nbPagesThumbnail": 1,
         "template": space.state.get("template", "default")}
    d.update(space.state["description"])
    return table_text(sorted(d.items()))


def act_account(space, action, p, account):
    st = space.state
    if action == "getuserdescription":
        return answer("yes", description_text(space, account))
    if action == "setuserdescription":
        st["description"].update(dict(parse_table(p.get("data", ""))))
    elif action == "checkpassword":
        return answer("yes" if p.get("value") == account.get("password") else "no")
    elif action == "setpassword":
        accounts = load_json("accounts.json", {})
        accounts.setdefault(space.user, {})["password"] = p.get("value", "")
        save_json("accounts.json", accounts)
    elif action == "startsession":
        st["undo"] = {"template": st.get("template"), "templateFile": st.get("templateFile", "")}
    elif action == "canundosession":
        undo = st.get("undo")
        changed = undo and (undo["template"] != st.get("template") or undo["templateFile"] != st.get("templateFile", ""))
        return answer("yes" if changed else "no")
    elif action == "endsession":
        if p.get("undo") == "1" and st.get("undo"):
            st["template"] = st["undo"]["template"]
            st["templateFile"] = st["undo"]["templateFile"]
        st["undo"] = None
    elif action == "getusertree":
        return answer("yes", tree_text(space))
    elif action == "getmessages":
        return answer("yes", st.get("messages", ""))
    elif action == "setmessages":
        st["messages"] = p.get("data", "")
    elif action == "publish":
        st["template"] = p.get("name", "")
        st["published"].append(p.get("name", ""))
    elif action == "retrieve":
        st["template"] = p.get("name", "")
    elif action == "gettemplatelist":
        return answer("yes", template_list())
    elif action == "downloadtemplate":
        return answer("yes", st.get("templateFile", ""))
    elif action == "uploadtemplate":
        st["templateFile"] = p.get("data", "")
    elif action == "validateareadata":
        pass
    elif action == "setareadatagz":
        st["lastArea"] = dict(parse_table(p.get("data", "")))
        st["template"] = "custom"
        areas = table_text([("a", 'kind{text}\nweight{2}\n'), ("b", 'kind{picture}\nweight{1}\n')])
        space.save()
        return answer("yes", table_text([("data", ""), ("area", areas), ("styles", ""), ("invertedContrast", "0")]))
    elif action == "convertimage":
        return answer("yes", p.get("data", ""))
    elif action == "generatepages":
        pass
    else:
        return None
    space.save()
    return answer("yes")


def respond(ident, session, action, p):
    user = ident.rstrip("~")
    accounts = load_json("accounts.json", {})
    scripted = load_json("script.json", [])
    for i, entry in enumerate(scripted):
        if entry.get("action") == action and all(p.get(k) == v for k, v in entry.get("when", {}).items()):
            del scripted[i]
            save_json("script.json", scripted)
            return entry
    if action == "exist":
        name = p.get("user", "") or (sessions.get(session) or user)
        return {"reply": answer("yes", name) if name in accounts else answer("no")}
    if action == "create":
        name = p.get("user", "")
        if name in accounts:
            return {"reply": answer("no")}
        accounts[name] = {"password": ""}
        save_json("accounts.json", accounts)
        return {"reply": answer("yes", name)}
    if action == "login":
        name = p.get("user", "")
        account = accounts.get(name)
        if account is None or account.get("password", "") != p.get("value", ""):
            return {"reply": answer("no", reason="BAD PASSWORD")}
        token = secrets.token_hex(16)
        sessions[token] = name
        return {"reply": answer("yes", token)}
    if sessions.get(session) != user or user not in accounts:
        return {"reply": answer("err", reason="NO SESSION")}
    space = Space(user)
    if action == "continue":
        return {"reply": answer("yes")}
    if action in ("createfolder", "deletefolder", "renamefolder", "movefolder", "setfoldercomment",
                  "getfoldercomment", "setfolderpriority", "setfolderopenstatus"):
        return {"reply": act_folder(space, action, p)}
    if action in ("setfolderspriority", "setfoldersopenstatus"):
        return {"reply": act_table_folders(space, action, p)}
    if action in ("uploadfile", "downloadfile", "deletefile", "renamefile", "movefile", "setfilecomment",
                  "getfilecomment", "setfilepriority", "setfileicon", "deletefileicon"):
        return {"reply": act_file(space, action, p)}
    if action in ("getuserspacepart", "setuserspace", "setuserspacepart"):
        return {"reply": act_backup(space, action, p)}
    reply = act_account(space, action, p, accounts[user])
    return {"reply": reply if reply is not None else answer("err", reason="UNKNOWN ACTION")}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def send(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if urllib.parse.urlsplit(self.path).path != "/cgi-bin/drel/2.0/drel.pl" or not body.startswith(b"="):
            self.send(404, b"")
            return
        plain = run_tool("open-request", body[1:])
        if plain is None:
            self.send(200, run_tool("seal-reply", answer("err", reason="DATA TRANSMISSION ERROR").encode()))
            return
        pairs = urllib.parse.parse_qsl(plain.decode("latin-1"), keep_blank_values=True, encoding="latin-1")
        head = {}
        while pairs and pairs[0][0] in ("id", "session", "action") and pairs[0][0] not in head:
            key, value = pairs.pop(0)
            head[key] = value
        with lock:
            append_line("requests.jsonl", {"id": head.get("id", ""), "session": head.get("session", ""),
                                           "action": head.get("action", ""), "pairs": pairs})
            entry = respond(head.get("id", ""), head.get("session", ""), head.get("action", ""), dict(pairs))
            if "raw" in entry:
                reply = entry["raw"].encode("latin-1")
            else:
                reply = run_tool("seal-reply", entry["reply"].encode("latin-1"))
            append_line("answers.jsonl", entry)
        self.send(200, reply)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(path_of("cert.pem"), path_of("key.pem"))
server.socket = context.wrap_socket(server.socket, server_side=True)
os.makedirs(path_of("space"), exist_ok=True)
with open(path_of("port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(path_of("port.tmp"), path_of("port"))
threading.Thread(target=server.serve_forever, daemon=True).start()
start = time.time()
while not os.path.exists(path_of("stop")) and time.time() - start < 600:
    time.sleep(0.05)
server.shutdown()
