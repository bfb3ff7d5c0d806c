"""Loopback FTP server of the scene service for tests (pyftpdlib).

One account (--user, --password, made per run by the test) whose home is
--root. Commands travel in code page 932, so a name such as "家.jpg" is sent
as its Shift-JIS bytes; files on disk have ordinary UTF-8 names. Passive
ports are on loopback. A SIZE or RETR of a file named "_drop" closes the
session at once. Every command is logged (the password as "***").
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

from pyftpdlib.authorizers import DummyAuthorizer  # noqa: E402
from pyftpdlib.handlers import FTPHandler  # noqa: E402
from pyftpdlib.servers import FTPServer  # noqa: E402


class Handler(FTPHandler):
    def decode(self, data):
        return data.decode("cp932", self.unicode_errors)

    def pre_process_command(self, line, cmd, arg):
        shown = "***" if cmd == "PASS" else arg
        common.log({"cmd": cmd, "arg": shown, "session": id(self)})
        if cmd in ("SIZE", "RETR") and arg and os.path.basename(arg.rstrip("/")) == "_drop":
            self.close()
            return
        return super().pre_process_command(line, cmd, arg)

    def on_connect(self):
        common.log({"cmd": "CONNECT", "arg": "", "session": id(self)})


def main():
    def extra(p):
        p.add_argument("--root", required=True)
        p.add_argument("--user", required=True)
        p.add_argument("--password", required=True)

    args = common.parse_args(extra)
    common.start_guards(args)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmw")
    Handler.authorizer = authorizer
    Handler.passive_ports = None
    Handler.banner = "loopback ftp ready"
    server = FTPServer(("127.0.0.1", 0), Handler)
    common.announce(server.address[1])
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
