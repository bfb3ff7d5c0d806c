"""Shared start-up of the loopback test servers.

Each server binds 127.0.0.1 on a port the system chooses, prints "PORT <n>"
on its first output line, appends one JSON line per request or command to
the log file, and ends by itself when its standard input closes (the test
program ended) or after --lifetime seconds.
"""

import argparse
import json
import os
import sys
import threading
import time

_log_lock = threading.Lock()
_log_path = None


def parse_args(extra=None):
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--lifetime", type=float, default=300.0)
    if extra:
        extra(parser)
    return parser.parse_args()


def start_guards(args):
    global _log_path
    _log_path = args.log

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        except Exception:
            pass
        os._exit(0)

    def lifetime():
        time.sleep(args.lifetime)
        os._exit(3)

    threading.Thread(target=watch_stdin, daemon=True).start()
    threading.Thread(target=lifetime, daemon=True).start()


def log(record):
    line = json.dumps(record, ensure_ascii=False)
    with _log_lock:
        with open(_log_path, "a", encoding="utf-8") as f:
            f.write(line + "\n")
            f.flush()


def announce(port):
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()


def serve_http(handler, cert=None, key=None):
    """Serves handler on a threading HTTP server bound to loopback, over TLS
    when a certificate and key are given."""
    from http.server import ThreadingHTTPServer
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    if cert:
        import ssl
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    announce(server.server_address[1])
    server.serve_forever()
