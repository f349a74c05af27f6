#!/usr/bin/env python3
"""The site's database server, as far as Quillon's tests and demo need it.

    python3 site/quillon_site.py --fixture FILE [--port N] [--log FILE]
                                 [--certificate PEM --key PEM [--force-encryption]] [--keytab FILE]

Prints "port N" once it listens on 127.0.0.1, then answers the commands it
reads from standard input (see README.md); it stops at end of input.
"""

from __future__ import annotations

import argparse
import os
import ssl
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tdsserver.control import run_command  # noqa: E402
from tdsserver.eventlog import EventLog  # noqa: E402
from tdsserver.fixture import FixtureError, load_fixture  # noqa: E402
from tdsserver.server import Server, open_listener  # noqa: E402
from tdsserver.tls import TlsSettings  # noqa: E402

FIXTURE_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


def fixture_path(name: str) -> str:
    """A fixture file as given, or else relative to the fixtures folder beside this script."""
    if os.path.exists(name) or os.path.isabs(name):
        return name
    return os.path.join(FIXTURE_FOLDER, name)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fixture", required=True, help="the fixture file (JSON) with the server's data")
    parser.add_argument("--port", type=int, default=0, help="the port on 127.0.0.1; 0 or none: a free one")
    parser.add_argument("--log", help="write every event as a JSON line to this file")
    parser.add_argument("--certificate", help="the server's certificate (PEM): it offers encryption")
    parser.add_argument("--key", help="the private key of the certificate (PEM)")
    parser.add_argument("--force-encryption", action="store_true",
                        help="encrypt every session whole, and refuse clients that cannot encrypt")
    parser.add_argument("--keytab", help="the service keys (a Kerberos keytab) that integrated logins are "
                                         "accepted with; it may be written after the start")
    arguments = parser.parse_args()
    if bool(arguments.certificate) != bool(arguments.key) or (arguments.force_encryption and not arguments.key):
        parser.error("--certificate and --key go together, and --force-encryption needs them")
    tls = None
    if arguments.certificate:
        try:
            tls = TlsSettings.load(arguments.certificate, arguments.key, arguments.force_encryption)
        except (OSError, ssl.SSLError) as fault:
            print(f"quillon_site: cannot load the certificate: {fault}", file=sys.stderr)
            return 2
    try:
        listener = open_listener(arguments.port)
    except OSError as fault:
        print(f"quillon_site: cannot listen on port {arguments.port}: {fault}", file=sys.stderr)
        return 2
    path = fixture_path(arguments.fixture)
    try:
        server = Server(lambda port: load_fixture(path, port), EventLog(arguments.log), listener, tls,
                        arguments.keytab)
    except FixtureError as fault:
        print(f"quillon_site: {fault}", file=sys.stderr)
        return 2
    print(f"port {server.port}", flush=True)
    for line in sys.stdin:
        if line.strip():
            print(run_command(server, line), flush=True)
    server.down()
    server.log.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
