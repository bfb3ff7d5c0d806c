"""Recording HTTP proxy for tests.

Forwards absolute-URI requests ("GET http://host:port/path HTTP/1.1") to the
origin and relays the answer, and tunnels CONNECT requests (used for https
and for FTP through the proxy). With --user and --password every request
must carry Basic proxy credentials, else 407. Each request is logged with
its method, target, headers and the credentials it carried.
"""

import base64
import http.client
import os
import select
import socket
import sys
import urllib.parse
from http.server import BaseHTTPRequestHandler

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

USER = None
PASSWORD = None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def credentials(self):
        value = self.headers.get("Proxy-Authorization")
        if not value or not value.lower().startswith("basic "):
            return None
        try:
            return base64.b64decode(value[6:].strip()).decode("utf-8", errors="replace")
        except Exception:
            return "<malformed>"

    def admit(self):
        creds = self.credentials()
        common.log({
            "method": self.command,
            "target": self.path,
            "credentials": creds,
            "headers": {k: v for k, v in self.headers.items() if k.lower() != "proxy-authorization"},
        })
        if USER is not None and creds != "%s:%s" % (USER, PASSWORD):
            self.send_response(407)
            self.send_header("Proxy-Authenticate", 'Basic realm="loopback"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return False
        return True

    def do_CONNECT(self):
        if not self.admit():
            return
        host, _, port = self.path.rpartition(":")
        try:
            upstream = socket.create_connection((host, int(port)), timeout=10)
        except OSError:
            self.send_response(502)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200, "Connection established")
        self.end_headers()
        self.wfile.flush()
        client = self.connection
        sockets = [client, upstream]
        try:
            while True:
                readable, _, broken = select.select(sockets, [], sockets, 60)
                if broken or not readable:
                    break
                done = False
                for s in readable:
                    data = s.recv(65536)
                    if not data:
                        done = True
                        break
                    (upstream if s is client else client).sendall(data)
                if done:
                    break
        except OSError:
            pass
        finally:
            upstream.close()
        self.close_connection = True

    def relay(self, head):
        if not self.admit():
            return
        url = urllib.parse.urlsplit(self.path)
        if url.scheme != "http" or not url.hostname:
            self.send_response(400)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        path = url.path or "/"
        headers = {k: v for k, v in self.headers.items()
                   if k.lower() not in ("proxy-authorization", "proxy-connection", "connection")}
        try:
            conn = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=30)
            conn.request(self.command, path, headers=headers)
            resp = conn.getresponse()
            body = resp.read()
        except OSError:
            self.send_response(502)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(resp.status)
        for k, v in resp.getheaders():
            if k.lower() not in ("transfer-encoding", "connection", "content-length"):
                self.send_header(k, v)
        length = resp.getheader("Content-Length") if head else None
        self.send_header("Content-Length", length or str(len(body)))
        self.end_headers()
        if not head:
            self.wfile.write(body)
        conn.close()

    def do_GET(self):
        self.relay(False)

    def do_HEAD(self):
        self.relay(True)


def main():
    global USER, PASSWORD

    def extra(p):
        p.add_argument("--user")
        p.add_argument("--password")

    args = common.parse_args(extra)
    USER, PASSWORD = args.user, args.password
    common.start_guards(args)
    common.serve_http(Handler)


if __name__ == "__main__":
    main()
