#!/usr/bin/python3
"""A local FTP server for the updater tests (Debian's python3-pyftpdlib).

Serves ROOT on 127.0.0.1 at a free port, which it prints on the first line of
its output. Folder listings come in the DOS style of the publisher's server:
"MM-DD-YY  HH:MMAM", the size ending at column 38, one blank, the name from
column 40. Every command the client sends is appended to --log (PASS with
its argument hidden, as pyftpdlib does in its own log); every file sent is
appended to --transfers as "RETR NAME complete|incomplete BYTES", the bytes
the server got out before the transfer ended.

With --tls DIR a self-signed certificate for 127.0.0.1 is made in DIR
(cert.pem, for the client to trust) and the server requires TLS on the
control and the data connections.
"""
import argparse
import os
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class DosListingFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        for name in listing:
            path = os.path.join(basedir, name)
            try:
                st = self.lstat(path)
            except OSError:
                if ignore_err:
                    continue
                raise
            t = time.localtime(st.st_mtime)
            hour = t.tm_hour % 12 or 12
            stamp = "%02d-%02d-%02d  %02d:%02d%s" % (
                t.tm_mon, t.tm_mday, t.tm_year % 100, hour, t.tm_min,
                "AM" if t.tm_hour < 12 else "PM")
            size = "<DIR>" if os.path.isdir(path) else str(st.st_size)
            line = stamp + size.rjust(21) + " " + name + "\r\n"
            yield line.encode("utf8", self.cmd_channel.unicode_errors)


def make_certificate(folder):
    from OpenSSL import crypto
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.get_subject().CN = "127.0.0.1"
    cert.set_serial_number(int(time.time()))
    cert.gmtime_adj_notBefore(-3600)
    cert.gmtime_adj_notAfter(24 * 3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.add_extensions([
        crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1"),
        crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
    ])
    cert.sign(key, "sha256")
    cert_file = os.path.join(folder, "cert.pem")
    key_file = os.path.join(folder, "key.pem")
    with open(cert_file, "wb") as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    with open(key_file, "wb") as f:
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
    return cert_file, key_file


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--user", default="Software-Update")
    parser.add_argument("--password", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--transfers", required=True)
    parser.add_argument("--tls")
    args = parser.parse_args()

    log = open(args.log, "a", buffering=1)
    transfers = open(args.transfers, "a", buffering=1)
    base = FTPHandler
    if args.tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        base = TLS_FTPHandler

        class DataHandler(TLS_DTPHandler):
            # libcurl starts the TLS handshake of a passive data connection
            # as soon as it connects, before its transfer command; pyftpdlib
            # would take those early bytes for a closed connection.
            def readable(self):
                if self._ssl_accepting:
                    return True
                return self.receive

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            log.write(("PASS ****" if cmd == "PASS" else line) + "\n")
            return super().pre_process_command(line, cmd, arg)

        def log_transfer(self, cmd, filename, receive, completed, elapsed, bytes):
            transfers.write("%s %s %s %d\n" % (
                cmd, os.path.basename(filename),
                "complete" if completed else "incomplete", bytes))
            return super().log_transfer(cmd, filename, receive, completed, elapsed, bytes)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elr")
    Handler.authorizer = authorizer
    Handler.abstracted_fs = DosListingFS
    if args.tls:
        Handler.dtp_handler = DataHandler
    Handler.permit_foreign_addresses = False
    # A wrong password is answered at once: the tests try a few.
    Handler.auth_failed_timeout = 0
    if args.tls:
        Handler.certfile, Handler.keyfile = make_certificate(args.tls)
        Handler.tls_control_required = True
        Handler.tls_data_required = True

    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
