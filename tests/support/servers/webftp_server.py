"""Loopback FTP server of the web upload service for tests (pyftpdlib).

Like ftp_server.py (one account made per run, names in code page 932, every
command logged with the password as "***"), but its detailed listing is in
the MS-DOS style ("12-26-26  07:05PM       <DIR>          name") and it
reads a fault file (--faults, JSON, re-read at every command):
  {"refuse": {"STOR": ["name"], "MKD": ["name"]},  refuse these base names
   "drop_after": "MKD",                            close the session after
                                                   the reply to this command
   "list_dots": true}                              listings name "." and ".."
With --tls-cert and --tls-key it speaks explicit TLS (AUTH TLS), required
for the login and the data connections, and each logged command says
whether the control connection was secured ("tls").
"""

import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

from pyftpdlib.authorizers import DummyAuthorizer  # noqa: E402
from pyftpdlib.filesystems import AbstractedFS  # noqa: E402
from pyftpdlib.handlers import FTPHandler  # noqa: E402
from pyftpdlib.servers import FTPServer  # noqa: E402

FAULTS = None


def faults():
    try:
        with open(FAULTS, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


class DosFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        names = list(listing)
        if faults().get("list_dots"):
            names = [".", ".."] + names
        for name in names:
            path = os.path.join(basedir, name)
            try:
                st = os.stat(path)
            except OSError:
                continue
            stamp = time.strftime("%m-%d-%y  %I:%M%p", time.localtime(st.st_mtime))
            if os.path.isdir(path):
                mark = "%-14s" % "<DIR>"
            else:
                mark = "%14d" % st.st_size
            line = "%s       %s %s\r\n" % (stamp, mark, name)
            yield line.encode("cp932", "replace")


class WebFtpBehaviour:
    abstracted_fs = DosFS

    def decode(self, data):
        return data.decode("cp932", self.unicode_errors)

    def pre_process_command(self, line, cmd, arg):
        shown = "***" if cmd == "PASS" else arg
        common.log({"cmd": cmd, "arg": shown, "session": id(self),
                    "tls": bool(getattr(self, "_ssl_established", False))})
        f = faults()
        refused = f.get("refuse", {}).get(cmd, [])
        if arg and os.path.basename(arg.rstrip("/")) in refused:
            self.respond("550 Refused by the test.")
            return
        result = super().pre_process_command(line, cmd, arg)
        if f.get("drop_after") == cmd:
            self.close_when_done()
        return result

    def on_connect(self):
        common.log({"cmd": "CONNECT", "arg": "", "session": id(self)})


class Handler(WebFtpBehaviour, FTPHandler):
    pass


def main():
    global FAULTS

    def extra(p):
        p.add_argument("--root", required=True)
        p.add_argument("--user", required=True)
        p.add_argument("--password", required=True)
        p.add_argument("--faults", required=True)
        p.add_argument("--tls-cert")
        p.add_argument("--tls-key")

    args = common.parse_args(extra)
    FAULTS = args.faults
    common.start_guards(args)
    handler = Handler
    if args.tls_cert:
        from pyftpdlib.handlers import TLS_FTPHandler

        class TlsHandler(WebFtpBehaviour, TLS_FTPHandler):
            certfile = args.tls_cert
            keyfile = args.tls_key
            tls_control_required = True
            tls_data_required = True

        handler = TlsHandler
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmw")
    handler.authorizer = authorizer
    handler.passive_ports = None
    handler.banner = "loopback web ftp ready"
    server = FTPServer(("127.0.0.1", 0), handler)
    common.announce(server.address[1])
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
