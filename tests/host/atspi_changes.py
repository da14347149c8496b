#!/usr/bin/python3
# Drives `pde-host dialog` through the real AT-SPI bus as a screen reader's
# user would: toggles check boxes and presses buttons by their accessible
# actions only, and prints what the window then shows, one JSON object per
# line. Run inside a D-Bus session (dbus-run-session) on an X display.
#   atspi_changes.py PDE_HOST FILE_TO_PRINT
import json
import os
import subprocess
import sys

import pyatspi

import atspi_tools
from atspi_tools import application, nodes, walk

WAIT_SECONDS = atspi_tools.WAIT_SECONDS


def wait_for(what, probe):
    return atspi_tools.wait_for(what, probe, "atspi_changes")


def control(app, role, name):
    for node in walk(app):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def act(node, action):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action:
            actions.doAction(i)
            return
    raise SystemExit("atspi_changes: %r has no action %s" % (node.name, action))


def state(node):
    states = node.getState()
    return {"checked": states.contains(pyatspi.STATE_CHECKED),
            "enabled": states.contains(pyatspi.STATE_SENSITIVE)}


def summary(app):
    """The summary's setting and value cells, in order, as a dictionary."""
    cells = [n.name for n in nodes(app) if n.getRoleName() == "table cell"]
    return dict(zip(cells[0::2], cells[1::2]))


def message_box(app):
    # The print dialog is a dialog itself: the question is another window.
    for window in list(app)[1:]:
        for node in walk(window):
            if node.getRoleName() not in ("alert", "dialog"):
                continue
            texts = [n.name for n in nodes(node) if n.getRoleName() == "label" and n.name]
            if texts:
                return node, texts
    return None


def main():
    host, document = sys.argv[1], sys.argv[2]
    # The bus first, so the host finds it when it starts.
    pyatspi.Registry.getDesktop(0)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    dialog = subprocess.Popen([host, "--file", document, "dialog"], env=env)
    try:
        app = wait_for("pde-host on the bus", lambda: application(os.path.basename(host)))
        wait_for("Print button", lambda: control(app, "push button", "Print"))

        gray = control(app, "check box", "Color as Grayscale")
        act(gray, "Toggle")
        wait_for("grayscale turned on", lambda: state(gray)["checked"])
        # The rules and the summary run before the toggle returns.
        print(json.dumps({"case": "grayscale", "state": state(gray),
                          "summary": summary(app).get("Color as Grayscale")}), flush=True)
        act(control(app, "push button", "Reset"), "Press")
        wait_for("grayscale reset", lambda: not state(gray)["checked"])

        act(control(app, "check box", "Glossy Mode"), "Toggle")
        act(control(app, "check box", "Economy Mode"), "Toggle")
        act(control(app, "push button", "Print"), "Press")
        box, texts = wait_for("question before printing", lambda: message_box(app))
        print(json.dumps({"case": "conflict", "asked": " ".join(texts)}), flush=True)
        buttons = [n for n in nodes(box) if n.getRoleName() == "push button"]
        refuse = [b for b in buttons if b.name.replace("&", "") == "No"] or buttons
        act(refuse[0], "Press")
        act(control(app, "push button", "Cancel"), "Press")
        dialog.wait(timeout=WAIT_SECONDS)
    finally:
        if dialog.poll() is None:
            dialog.kill()
            dialog.wait()
    print(json.dumps({"case": "end", "exit": dialog.returncode}), flush=True)


if __name__ == "__main__":
    main()
