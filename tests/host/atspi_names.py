#!/usr/bin/python3
# Reads `pde-host dialog` through the real AT-SPI bus as a screen reader
# does and prints, as one JSON object, the window's role and name and, for
# every control, its role, its name and the label it is labelled by.
# Run inside a D-Bus session (dbus-run-session) on an X display.
#   atspi_names.py PDE_HOST [HOST ARGUMENTS...]
import json
import os
import subprocess
import sys

import pyatspi

import atspi_tools
from atspi_tools import application, nodes, walk

CONTROL_ROLES = ("combo box", "push button", "check box", "text", "spin button", "tree table",
                 "tree", "table", "label", "icon", "image")


def wait_for(what, probe):
    return atspi_tools.wait_for(what, probe, "atspi_names")


def labelled_by(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets():
            return relation.getTarget(0).name
    return None


def main():
    host = sys.argv[1]
    pyatspi.Registry.getDesktop(0)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    dialog = subprocess.Popen([host] + sys.argv[2:] + ["dialog"], env=env)
    try:
        app = wait_for("pde-host on the bus", lambda: application(os.path.basename(host)))
        window = wait_for("the window", lambda: app[0] if app.childCount else None)
        wait_for("the Print button", lambda: any(n.getRoleName() == "push button"
                                                 and n.name == "Print" for n in walk(window)))
        controls = []
        for node in nodes(window):
            role = node.getRoleName()
            if role in CONTROL_ROLES:
                controls.append({"role": role, "name": node.name,
                                 "labelledBy": labelled_by(node)})
        print(json.dumps({"role": window.getRoleName(), "name": window.name,
                          "controls": controls}), flush=True)
    finally:
        dialog.terminate()
        dialog.wait()


if __name__ == "__main__":
    main()
