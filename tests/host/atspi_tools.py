# What the AT-SPI scripts of the tests share: waiting for what the bus
# shows, walking an accessible tree, finding the host's application.
import time

import pyatspi
from gi.repository import GLib

WAIT_SECONDS = 10


def wait_for(what, probe, script="atspi"):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        try:
            found = probe()
        except GLib.Error:
            # The window was still building its tree: an object the walk
            # had listed went away before it was asked about. Ask again.
            found = None
        if found:
            return found
        time.sleep(0.05)
    raise SystemExit(script + ": no " + what + " within %d s" % WAIT_SECONDS)


def walk(root):
    """The tree in the order of nodes(), asked of the bus only as far as the
    caller reads it: each node costs the bus a few calls."""
    yield root
    for child in root:
        if child:
            yield from walk(child)


def nodes(root):
    return list(walk(root))


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app and app.name == name:
            return app
    return None
