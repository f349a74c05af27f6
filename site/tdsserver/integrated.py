"""Integrated (Windows) logins: the client's Kerberos token accepted with the service's keytab.

Only this module needs more than the standard library: python3-gssapi. Without it the server
refuses integrated logins, as a server that cannot read the ticket does.
"""

from __future__ import annotations

from dataclasses import dataclass
import importlib
from types import ModuleType


def _gssapi() -> ModuleType | None:
    """python3-gssapi, imported at the first integrated login: its import was a
    sixth of the server's start, and most servers never see such a login."""
    try:
        return importlib.import_module("gssapi")
    except ImportError:  # the server still serves logins with a password
        return None


class IntegratedLoginRefused(Exception):
    """The ticket cannot be accepted; the message says why, for the server's log."""


@dataclass
class Acceptance:
    principal: str       # the client's principal, "user@REALM"
    reply_token: bytes   # the server's answer, which the client checks (mutual authentication)


def accept(token: bytes, keytab: str | None) -> Acceptance:
    """Accepts the client's token with the service keys of the keytab."""
    gssapi = _gssapi()
    if gssapi is None:
        raise IntegratedLoginRefused("integrated logins need the python3-gssapi module")
    if not keytab:
        raise IntegratedLoginRefused("the server was started without a keytab")
    # A failed step may raise only when the context is next looked at.
    try:
        credentials = gssapi.Credentials(usage="accept", store={"keytab": keytab})
        context = gssapi.SecurityContext(creds=credentials, usage="accept")
        reply = context.step(token)
        if not context.complete:
            raise IntegratedLoginRefused("the client's token did not complete the authentication")
        return Acceptance(str(context.initiator_name), reply or b"")
    except gssapi.exceptions.GSSError as fault:
        raise IntegratedLoginRefused(str(fault)) from fault
