#!/usr/bin/env python3
"""Loopback firmware server for the tests.

Serves the version lists and firmware files of a folder on 127.0.0.1 and, chosen by the first
segment of the path, answers in the broken ways a real server or network can:

  /NAME                      the file NAME of the folder (404 when there is none)
  /404/NAME                  404 with an HTML error page
  /redirect-once/NAME        302 to /NAME
  /redirect-loop/NAME        302 to itself, for ever
  /redirect-query/NAME       302 to "?v=2" (a Location that is only a query), then the file NAME
  /redirect-file/NAME        302 to file:///NAME
  /not-xml/NAME              200 with a body that is not XML
  /no-length/NAME            the file without a Content-Length (the body ends when the connection does)
  /cut/NAME                  the first half of the file without a Content-Length, then close (a
                             connection lost half-way that the client cannot tell from the end)
  /silent/NAME               accepts the connection and never answers
  /stall/NAME                the headers of the file, then nothing
  /half-stall/NAME           the headers and the first half of the file, then nothing
  /truncated/NAME            Content-Length 1000 larger than the file, the file, then close after
                             half a second (so a client sees the body before the cut)
  /huge/NAME                 200 without a Content-Length and a body of 64 MiB of zeros
  /slow/NAME                 the file, but its headers after a second and its body in ten pieces
                             0.3 s apart
  /trickle/NAME              200 without a Content-Length, then 64 spaces every 0.25 s (above
                             curl's 100 bytes a second) for ten minutes

Every request is appended as one line "GET /path" to the --log file. The bound port is printed
("listening on <url>") and, with --port-file, written to that file. The server ends when its
standard input closes, so a test that dies leaves no server behind.
"""

import argparse
import http.server
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time

HUGE_BYTES = 64 << 20
CHUNK = 64 << 10
STALL_SECONDS = 600
TRUNCATE_DELAY_SECONDS = 0.5
SLOW_START_SECONDS = 1.0
SLOW_PIECES = 10
SLOW_PIECE_SECONDS = 0.3
TRICKLE_PIECE = b" " * 64
TRICKLE_PIECE_SECONDS = 0.25


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "fwserver"

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def do_GET(self):
        self.server.record(self.path)
        path = self.path.split("?", 1)[0]
        prefix, _, rest = path.lstrip("/").partition("/")
        behaviours = {
            "404": self.not_found,
            "redirect-once": lambda name: self.redirect("/" + name),
            "redirect-loop": lambda name: self.redirect(path),
            "redirect-query": self.redirect_query,
            "redirect-file": lambda name: self.redirect("file:///" + name),
            "not-xml": self.not_xml,
            "no-length": lambda name: self.serve(name, send_length=False),
            "cut": lambda name: self.serve(name, send_length=False, body_fraction=0.5, stall_after=False),
            "silent": lambda name: self.stall(),
            "stall": lambda name: self.serve(name, body_fraction=0.0),
            "half-stall": lambda name: self.serve(name, body_fraction=0.5),
            "truncated": lambda name: self.serve(name, extra_length=1000),
            "huge": self.huge,
            "slow": self.slow,
            "trickle": lambda name: self.trickle(),
        }
        if prefix in behaviours and rest:
            behaviours[prefix](rest)
        else:
            self.serve(path.lstrip("/"))

    def file_data(self, name):
        root = os.path.realpath(self.server.root)
        target = os.path.realpath(os.path.join(root, name))
        if os.path.commonpath([root, target]) != root or not os.path.isfile(target):
            return None
        with open(target, "rb") as f:
            return f.read()

    def answer(self, status, body, content_type="application/octet-stream", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for key, value in headers:
            self.send_header(key, value)
        self.end_headers()
        self.wfile.write(body)

    def not_found(self, name=""):
        self.answer(404, b"<html><body><h1>404 Not Found</h1></body></html>\n", "text/html")

    def redirect(self, location):
        self.answer(302, b"", "text/plain", [("Location", location)])

    def redirect_query(self, name):
        if "?" in self.path:
            self.serve(name)
        else:
            self.redirect("?v=2")

    def not_xml(self, name):
        self.answer(200, b"this is not a firmware list {\n", "text/plain")

    def stall(self):
        self.wfile.flush()
        time.sleep(STALL_SECONDS)
        self.close_connection = True

    def serve(self, name, send_length=True, body_fraction=1.0, extra_length=0, stall_after=True):
        data = self.file_data(name)
        if data is None:
            self.not_found()
            return
        content_type = "text/xml" if name.endswith(".xml") else "application/octet-stream"
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        if send_length:
            self.send_header("Content-Length", str(len(data) + extra_length))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data[: int(len(data) * body_fraction)])
        if body_fraction < 1.0 and stall_after:
            self.stall()
        elif extra_length:
            self.wfile.flush()
            time.sleep(TRUNCATE_DELAY_SECONDS)
        self.close_connection = True

    def slow(self, name):
        time.sleep(SLOW_START_SECONDS)
        data = self.file_data(name)
        if data is None:
            self.not_found()
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        step = max(1, -(-len(data) // SLOW_PIECES))
        for start in range(0, len(data), step):
            self.wfile.write(data[start:start + step])
            self.wfile.flush()
            time.sleep(SLOW_PIECE_SECONDS)
        self.close_connection = True

    def trickle(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            for _ in range(int(STALL_SECONDS / TRICKLE_PIECE_SECONDS)):
                self.wfile.write(TRICKLE_PIECE)
                self.wfile.flush()
                time.sleep(TRICKLE_PIECE_SECONDS)
        except OSError:
            pass  # the client gave up, as it should
        self.close_connection = True

    def huge(self, name):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Connection", "close")
        self.end_headers()
        zeros = bytes(CHUNK)
        try:
            for _ in range(HUGE_BYTES // CHUNK):
                self.wfile.write(zeros)
        except OSError:
            pass  # the client gave up, as it should
        self.close_connection = True


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, root, log_path):
        super().__init__(("127.0.0.1", 0), Handler)
        self.root = root
        self.log_path = log_path
        self.log_lock = threading.Lock()

    def record(self, path):
        if not self.log_path:
            return
        with self.log_lock, open(self.log_path, "a", encoding="utf-8") as log:
            log.write(f"GET {path}\n")

    def handle_error(self, request, client_address):
        pass  # a client that hangs up early is part of the tests


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1, made now; no client trusts it."""
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def exit_when_stdin_closes():
    try:
        while sys.stdin.buffer.read(4096):
            pass
    finally:
        os._exit(0)


def write_port_file(path, port):
    partial = path + ".partial"
    with open(partial, "w", encoding="utf-8") as f:
        f.write(f"{port}\n")
    os.replace(partial, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True, help="folder with firmware.xml, firmware-special.xml and .bin files")
    parser.add_argument("--https", action="store_true", help="serve HTTPS with a self-signed certificate")
    parser.add_argument("--port-file", help="file to write the bound port to")
    parser.add_argument("--log", help="file to append every request path to")
    args = parser.parse_args()

    server = Server(args.root, args.log)
    scheme = "http"
    cert_folder = None
    if args.https:
        cert_folder = tempfile.mkdtemp(prefix="fwserver-cert-")
        cert, key = make_certificate(cert_folder)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        shutil.rmtree(cert_folder, ignore_errors=True)
        scheme = "https"

    port = server.server_address[1]
    threading.Thread(target=exit_when_stdin_closes, daemon=True).start()
    if args.port_file:
        write_port_file(args.port_file, port)
    print(f"listening on {scheme}://127.0.0.1:{port}/", flush=True)

    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
