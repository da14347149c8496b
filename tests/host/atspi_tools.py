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


def nodes(root):
    out = [root]
    for child in root:
        if child:
            out.extend(nodes(child))
    return out


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app and app.name == name:
            return app
    return None
