#!/usr/bin/env python3
"""Serves the browser version's folder on every address of this machine, for tools/serve-web.sh.

Usage: serve_web.py SITE PORT   (PORT 0: any free port, the one printed)

The addresses are printed once the port is bound, so each one printed answers. A port taken or
not allowed is one line on stderr and exit status 1, said in German and in English like
everything the script says; Ctrl+C ends it with status 0.
"""
import errno
import functools
import http.server
import subprocess
import sys


def fail(german, english):
    sys.exit("serve-web.sh: %s / %s" % (german, english))


def addresses():
    """This machine's IPv4 addresses, as Debian's hostname names them."""
    try:
        found = subprocess.run(["hostname", "-I"], capture_output=True, text=True, check=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):
        found = []
    return [address for address in found if ":" not in address]


class Handler(http.server.SimpleHTTPRequestHandler):
    # A request's line is the client's text: its control characters are shown escaped, so that
    # no device on the network writes to the teacher's terminal.
    def log_message(self, format, *args):
        message = format % args
        shown = "".join(c if c.isprintable() else "\\x%02x" % ord(c) if ord(c) < 256 else "\\u%04x" % ord(c)
                        for c in message)
        sys.stderr.write("%s - %s\n" % (self.address_string(), shown))


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit() or int(sys.argv[2]) > 65535:
        sys.exit(__doc__)
    site, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(Handler, directory=site)
    try:
        server = http.server.ThreadingHTTPServer(("0.0.0.0", port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            fail("Port %d ist schon belegt; einen anderen wählen, etwa: serve-web.sh 8001" % port,
                 "port %d is taken; choose another, for example: serve-web.sh 8001" % port)
        if error.errno == errno.EACCES:
            fail("Port %d darf nur root öffnen; einen ab 1024 wählen, etwa 8000" % port,
                 "only root may open port %d; choose one from 1024, for example 8000" % port)
        fail("Port %d lässt sich nicht öffnen (%s)" % (port, error.strerror),
             "port %d cannot be opened (%s)" % (port, error.strerror))
    port = server.server_address[1]
    with server:
        print("Auf den Tablets im Browser öffnen / On the tablets, open:")
        for address in addresses() or ["localhost"]:
            print("  http://%s:%d/seilwelle.html" % (address, port))
        print("Beenden mit Strg+C / Stop with Ctrl+C.", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
