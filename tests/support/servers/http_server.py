"""Loopback HTTP server of the web service for tests.

Files are served from --root (request paths are percent-decoded as UTF-8,
or as code page 932 when that fails). Paths below /_fault/ act out faults:
  /_fault/404-doctype        404 with a body beginning "<!DOCTYPE"
  /_fault/404-html           404 with a body beginning "<html>"
  /_fault/200-bang           200 with a body beginning "<!"
  /_fault/short/<n>/<sent>   announces n bytes, sends <sent>, closes
  /_fault/stall/<sent>       announces 1 MB, sends <sent> bytes, then stalls
                             until the client goes away
  /_fault/redirect/<path>    302 to /<path>
  /_fault/redirectto/<hex>   302 to the address whose UTF-8 bytes are <hex>
  /_fault/slow/<bytes>/<ms>/<path>   the file <path> in blocks of <bytes> every <ms>
  /_fault/blocks/<a,b,c>/<path>      the file <path> in blocks of these sizes, 50 ms apart
  /_fault/status/<code>      that status with a short text body
  /_fault/getredirect/<path> HEAD answers the file <path>, GET is a 302 to /<path>
  /_fault/nolength/<path>    the file <path> without a length, ended by closing
  /_fault/cookie/<path>      the file <path> with a cookie "visit=1"
  /_fault/plain/<path>       the file <path>
  /_fault/holdfirst/<flag>/<path>   the file <path>; the first such request
                             waits until /_fault/release/<flag> is asked
  /_fault/release/<flag>     lets the held request of <flag> go on
  /_fault/holdafter/<bytes>/<path>  the file <path>: its first <bytes>, then
                             nothing until the client goes away; never ends
                             by itself
A request below a prefix that <root>/_routes.json maps to a fault (for
example {"/tolvexj-win/": "slow/8192/40"}) is answered as /_fault/<fault><path>,
so a client with fixed paths meets the faults too; redirects of such a
request lead to /_fault/plain/<path>.
  /_fault/setcookie/<value>  200 setting the cookie "session"
With --tls-cert and --tls-key it speaks https (a self-signed certificate
that no client trusts, or one signed by a CA made for the run). HEAD is
answered apart: headers only, the length the GET would send.
"""

import json
import os
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

ROOT = "."
# "holdfirst" flags: the first request under a flag waits until
# "/_fault/release/<flag>" sets its event.
HELD = {}
HELD_LOCK = threading.Lock()
# Only ends a request whose test never released it or went away.
HANG_GUARD_SECONDS = 600


def held_event(flag):
    """The flag's event, and whether this is the flag's first request."""
    with HELD_LOCK:
        first = flag not in HELD
        return HELD.setdefault(flag, threading.Event()), first


def decode_path(raw):
    path = raw.split("?", 1)[0]
    data = urllib.parse.unquote_to_bytes(path)
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp932", errors="replace")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def record(self):
        common.log({
            "method": self.command,
            "path": decode_path(self.path),
            "raw_path": self.path,
            "headers": {k: v for k, v in self.headers.items()},
        })

    def send_body(self, code, body, content_type="application/octet-stream", length=None, head=False):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        if not head:
            self.wfile.write(body)
            self.wfile.flush()

    def local_file(self, rel):
        rel = rel.lstrip("/")
        full = os.path.realpath(os.path.join(ROOT, rel))
        if not full.startswith(os.path.realpath(ROOT) + os.sep) or not os.path.isfile(full):
            return None
        return full

    def not_found(self, head):
        self.send_body(404, b"<!DOCTYPE html><html><body>Not Found</body></html>", "text/html", head=head)

    # Sends nothing more and returns when the client has closed the
    # connection (or sends anything), so a stalled answer lasts exactly as
    # long as the client waits for it.
    def wait_for_client_to_leave(self):
        self.close_connection = True
        try:
            self.connection.settimeout(HANG_GUARD_SECONDS)
            self.connection.recv(1)
        except OSError:
            pass

    # Answers 200 with the length of the served file rel and returns its
    # bytes for the caller to send at its own pace; None when nothing more
    # is to be sent (a HEAD, or no such file: then 404 has been answered).
    def begin_local_file(self, rel, head):
        full = self.local_file(rel)
        if not full:
            self.not_found(head)
            return None
        with open(full, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        return None if head else data

    def routed(self, path):
        self.routed_request = False
        if path.startswith("/_fault/"):
            return path
        try:
            with open(os.path.join(ROOT, "_routes.json"), encoding="utf-8") as f:
                routes = json.load(f)
        except (OSError, ValueError):
            return path
        for prefix, fault in routes.items():
            if path.startswith(prefix):
                self.routed_request = True
                return "/_fault/" + fault + path
        return path

    def redirect_target(self, rel):
        return ("/_fault/plain/" if self.routed_request else "/") + urllib.parse.quote(rel)

    def handle_any(self, head):
        self.record()
        path = self.routed(decode_path(self.path))
        if path.startswith("/_fault/"):
            return self.fault(path[len("/_fault/"):], head)
        full = self.local_file(path)
        if not full:
            return self.not_found(head)
        with open(full, "rb") as f:
            data = f.read()
        self.send_body(200, data, head=head)

    def fault(self, rest, head):
        parts = rest.split("/")
        kind = parts[0]
        if kind == "404-doctype":
            return self.send_body(404, b"<!DOCTYPE html><html><body>missing</body></html>", "text/html", head=head)
        if kind == "404-html":
            return self.send_body(404, b"<html><body>missing</body></html>", "text/html", head=head)
        if kind == "200-bang":
            return self.send_body(200, b"<!-- the service's error page -->", "text/html", head=head)
        if kind == "setcookie":
            self.send_response(200)
            self.send_header("Set-Cookie", "session=%s; Path=/" % parts[1])
            self.send_header("Content-Length", "2")
            self.end_headers()
            if not head:
                self.wfile.write(b"ok")
            return
        if kind == "status":
            return self.send_body(int(parts[1]), b"status", "text/plain", head=head)
        if kind == "holdfirst":
            event, first = held_event(parts[1])
            if first:
                event.wait(HANG_GUARD_SECONDS)
            return self.file_variant("plain", "/".join(parts[2:]), head)
        if kind == "release":
            event, _ = held_event(parts[1])
            event.set()
            return self.send_body(200, b"released", "text/plain", head=head)
        if kind in ("getredirect", "nolength", "cookie", "plain"):
            return self.file_variant(kind, "/".join(parts[1:]), head)
        if kind == "redirectto":
            # 302 to an address given in hexadecimal, so that it may be any URL
            self.send_response(302)
            self.send_header("Location", bytes.fromhex(parts[1]).decode("utf-8"))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if kind == "redirect":
            self.send_response(302)
            self.send_header("Location", self.redirect_target("/".join(parts[1:])))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if kind == "short":
            announced, sent = int(parts[1]), int(parts[2])
            self.send_response(200)
            self.send_header("Content-Length", str(announced))
            self.end_headers()
            if not head:
                self.wfile.write(b"x" * sent)
                self.wfile.flush()
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        if kind == "stall":
            sent = int(parts[1])
            self.send_response(200)
            self.send_header("Content-Length", str(1 << 20))
            self.end_headers()
            if head:
                return
            self.wfile.write(b"y" * sent)
            self.wfile.flush()
            self.wait_for_client_to_leave()
            return
        if kind == "holdafter":
            # The first bytes of the file, then nothing until the client
            # goes away: such a download only ends by the client's hand.
            first = int(parts[1])
            data = self.begin_local_file("/".join(parts[2:]), head)
            if data is None:
                return
            try:
                self.wfile.write(data[:first])
                self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                return
            self.wait_for_client_to_leave()
            return
        if kind in ("slow", "blocks"):
            if kind == "slow":
                size, delay = int(parts[1]), int(parts[2]) / 1000.0
                rel = "/".join(parts[3:])
            else:
                sizes = [int(x) for x in parts[1].split(",")]
                delay = 0.05
                rel = "/".join(parts[2:])
            data = self.begin_local_file(rel, head)
            if data is None:
                return
            pos = 0
            index = 0
            try:
                while pos < len(data):
                    n = size if kind == "slow" else sizes[min(index, len(sizes) - 1)]
                    self.wfile.write(data[pos:pos + n])
                    self.wfile.flush()
                    pos += n
                    index += 1
                    time.sleep(delay)
            except (BrokenPipeError, ConnectionResetError):
                self.close_connection = True
            return
        self.not_found(head)

    def file_variant(self, kind, rel, head):
        if kind == "getredirect" and not head:
            self.send_response(302)
            self.send_header("Location", self.redirect_target(rel))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        full = self.local_file(rel)
        if not full:
            return self.not_found(head)
        with open(full, "rb") as f:
            data = f.read()
        self.send_response(200)
        if kind == "cookie":
            self.send_header("Set-Cookie", "visit=1; Path=/")
        if kind == "nolength":
            self.send_header("Connection", "close")
            self.end_headers()
            if not head:
                self.wfile.write(data)
                self.wfile.flush()
            self.close_connection = True
            return
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if not head:
            self.wfile.write(data)

    def do_GET(self):
        self.handle_any(False)

    def do_HEAD(self):
        self.handle_any(True)


def main():
    global ROOT
    def extra(p):
        p.add_argument("--root", required=True)
        p.add_argument("--tls-cert")
        p.add_argument("--tls-key")

    args = common.parse_args(extra)
    ROOT = args.root
    common.start_guards(args)
    common.serve_http(Handler, args.tls_cert, args.tls_key)


if __name__ == "__main__":
    main()
