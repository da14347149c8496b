#!/usr/bin/env python3
"""The include rules of the source folders.

Each folder of the sources may include its own files, the folders its table
row names, the standard C++ headers, and the few library headers it is
declared to use. Qt, OS and other library headers belong to the platform
layer (every header allowed there). A file belongs to the longest folder of
the table that holds it, so sub-folders follow their folder's row until
they get one of their own: moving folders means changing the table only.

  include_rules.py ROOT          checks the tree at ROOT (the repository)
  include_rules.py --self-test   checks the rules on small trees of its own
"""

import os
import re
import sys
import tempfile

# Every header any file may include: the C++ standard library (C++20) and
# its C headers in their <cxxx> form.
STANDARD_HEADERS = frozenset("""
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare
    complex concepts condition_variable coroutine deque exception execution
    filesystem format forward_list fstream functional future initializer_list
    iomanip ios iosfwd iostream istream iterator latch limits list locale map
    memory memory_resource mutex new numbers numeric optional ostream queue
    random ranges ratio regex scoped_allocator semaphore set shared_mutex
    source_location span sstream stack stdexcept stop_token streambuf string
    string_view syncstream system_error thread tuple type_traits typeindex
    typeinfo unordered_map unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp
    csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
    cwctype
""".split())

ANY_HEADER = "*"

# The folders, their own includes and the library headers beyond the
# standard ones they may include: (header or "prefix/", reason).
PLATFORM = ["src/platform", "src/platform/os", "src/platform/ui"]
HOST = ["host", "host/cups", "host/window", "host/script"]

FOLDERS = {
    "src/platform": {
        # The value types and the host protocol that both rooms below share.
        "includes": [],
        "headers": [],
    },
    "src/platform/os": {
        # Files, processes, the network and the libraries; no widgets.
        "includes": ["src/platform"],
        "headers": [
            ("unistd.h", "files and processes"),
            ("fcntl.h", "files and processes"),
            ("dirent.h", "folders"),
            ("dlfcn.h", "libraries loaded when first needed"),
            ("pwd.h", "the user's home"),
            ("signal.h", "launched processes"),
            ("spawn.h", "launched processes"),
            ("poll.h", "waits on launched processes and their stop"),
            ("sys/", "files, locks, processes, times and events"),
            ("arpa/", "addresses in URLs and DNS-SD"),
            ("net/", "the interfaces DNS-SD resolves on"),
            ("avahi-client/", "DNS-SD through Avahi"),
            ("avahi-common/", "DNS-SD through Avahi"),
            ("iconv.h", "charset conversion"),
            ("expat.h", "the XML reader"),
            ("plist/", "property lists through libplist"),
            ("cups/", "the PPD handle closes what libcups parsed"),
            ("QCoreApplication", "the serial worker's results come back as events"),
            ("QSocketNotifier", "the serial worker's results come back as events"),
        ],
    },
    "src/platform/ui": {
        "includes": ["src/platform", "src/platform/os"],
        "headers": ANY_HEADER,  # the layer for Qt's widgets
    },
    "src/profile_store": {
        "includes": ["src/platform", "src/platform/os"],
        "headers": [
            ("net-snmp/", "the printer's profiles are walked with net-snmp"),
            ("getopt.h", "net-snmp's argument parser scans with the C library's "
                         "getopt, whose scanner the walk has to restart"),
        ],
    },
    "src/option_model": {
        "includes": PLATFORM + ["src/profile_store"],
        "headers": [("cups/", "the PPD is read with libcups")],
    },
    "src/panel_tables": {
        # The presets, the rules and the options they name, as plain data: the
        # panel and the CUPS filter share them, so nothing of Qt here.
        "includes": ["src/platform"],
        "headers": [],
    },
    "src/constraints": {
        "includes": PLATFORM + ["src/profile_store", "src/option_model", "src/panel_tables"],
        "headers": [],
    },
    "src/dialogs": {
        # Not the panel: the panel opens the dialogs, which reach it only
        # through interfaces of their own.
        "includes": PLATFORM + ["src/profile_store", "src/option_model", "src/constraints",
                                "src/panel_tables"],
        "headers": [],
    },
    "src/panel": {
        "includes": PLATFORM + ["src/profile_store", "src/option_model", "src/constraints",
                                "src/dialogs", "src/panel_tables"],
        "headers": [],
    },
    # The CUPS filter and the PPD's generated lines: the panel's tables and
    # libcups, nothing of Qt (the filter runs inside the scheduler's jobs).
    "filter": {
        "includes": ["src/platform", "src/panel_tables"],
        "headers": [("cups/", "the job's PPD and options are libcups's"),
                    ("strings.h", "PPD keywords compare without case")],
    },
    # The host knows the panel only through the bundle it loads.
    "host": {
        "includes": PLATFORM + HOST,
        "headers": ANY_HEADER,
    },
    "host/cups": {
        # The scheduler, PPDs and lpoptions through libcups; no Qt, no widgets
        # of the platform, nothing of the window, and none of the script's
        # steps or reports.
        "includes": ["src/platform", "src/platform/os", "host"],
        "headers": [
            ("cups/", "queues, PPDs and jobs are libcups's"),
            ("unistd.h", "files and the user's identity"),
            ("pwd.h", "lpoptions lies in the user's home"),
            ("sys/stat.h", "lpoptions' mode and times"),
            ("strings.h", "PPD keywords compare without case"),
            ("qpdf/", "a PDF to print is opened as the scheduler's filters open it"),
            ("sys/mman.h", "a PPD read from the scheduler goes to libcups from memory"),
        ],
    },
    "host/window": {
        # The window reports its state in JSON and names its controls as
        # scripts reach them.
        "includes": PLATFORM + HOST,
        "headers": ANY_HEADER,
    },
    "host/script": {
        "includes": PLATFORM + HOST,
        "headers": ANY_HEADER,
    },
}

# Folders the build adds to the include path, searched after the including
# file's own folder: src/ for "platform/...", the repository's root for
# "host/...".
INCLUDE_ROOTS = ["src", "."]

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    """The table's folder holding path (relative, with "/"), or None."""
    best = None
    for folder in FOLDERS:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def resolve(root, including_file, delimiter, name):
    """The included file relative to root when it is one of the sources,
    else None (a header of the system or a library)."""
    candidates = []
    if delimiter == '"':
        candidates.append(os.path.join(os.path.dirname(including_file), name))
    candidates += [os.path.join(r, name) for r in INCLUDE_ROOTS]
    for candidate in candidates:
        if os.path.isfile(os.path.join(root, candidate)):
            return os.path.normpath(candidate).replace(os.sep, "/")
    return None


def header_allowed(rule, name):
    """The reason a library header is allowed by the folder's row, or None."""
    if rule["headers"] == ANY_HEADER:
        return "the platform layer"
    if name in STANDARD_HEADERS:
        return "standard C++"
    for header, reason in rule["headers"]:
        if name == header or (header.endswith("/") and name.startswith(header)):
            return reason
    return None


def check_include(root, including_file, line):
    """What is wrong with one line of including_file (relative to root), or
    None when it is allowed or no include."""
    match = INCLUDE_LINE.match(line)
    if not match:
        return None
    delimiter, name = match.groups()
    folder = folder_of(including_file)
    if folder is None:
        return "%s: its folder has no row in the include rules" % including_file
    rule = FOLDERS[folder]
    target = resolve(root, including_file, delimiter, name)
    if target is None:
        if header_allowed(rule, name):
            return None
        return ("%s includes <%s>: Qt, OS and library headers belong in %s"
                % (including_file, name, " or ".join(platform_layer())))
    target_folder = folder_of(target)
    if target_folder == folder or target_folder in rule["includes"]:
        return None
    return ("%s includes %s: %s may include only %s" %
            (including_file, target, folder,
             ", ".join([folder] + rule["includes"])))


def platform_layer():
    return [f + "/" for f, rule in FOLDERS.items() if rule["headers"] == ANY_HEADER]


def source_files(root):
    for folder in FOLDERS:
        top = os.path.join(root, folder)
        for directory, _, files in os.walk(top):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(directory, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")
    # Folders of the sources that the table does not know.
    src = os.path.join(root, "src")
    if os.path.isdir(src):
        for directory, _, files in os.walk(src):
            relative = os.path.relpath(directory, root).replace(os.sep, "/")
            if folder_of(relative) is None:
                for name in sorted(files):
                    if name.endswith(SOURCE_SUFFIXES):
                        yield relative + "/" + name


def check_tree(root):
    """Every broken rule in the tree at root, as lines of text."""
    problems = []
    for relative in source_files(root):
        with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                problem = check_include(root, relative, line)
                if problem:
                    problems.append("%s (line %d)" % (problem, number))
    return problems


# The sources every tree of the self-test holds, beside the file of a case.
SELF_TEST_SOURCES = [
    "src/platform/values.h", "src/platform/os/files.h", "src/platform/ui/label.h",
    "src/profile_store/walk.h", "src/option_model/ppd.h", "src/constraints/rules.h",
    "src/dialogs/window.h", "src/panel/face.h", "host/script/report.h",
]

# A file, one line of it, and whether the rules let it through.
SELF_TEST_CASES = [
    ("src/dialogs/window.cpp", '#include "dialogs/window.h"', True),
    ("src/dialogs/window.cpp", '#include "window.h"', True),
    ("src/dialogs/window.cpp", '#include "platform/os/files.h"', True),
    ("src/dialogs/window.cpp", '#include "platform/ui/label.h"', True),
    ("src/dialogs/window.cpp", '#include "constraints/rules.h"', True),
    ("src/dialogs/window.cpp", '#include "panel/face.h"', False),
    ("src/dialogs/window.cpp", '#  include  "panel/face.h"', False),
    ("src/dialogs/window.cpp", "#include <panel/face.h>", False),
    ("src/dialogs/window.cpp", "#include <QWidget>", False),
    ("src/dialogs/window.cpp", "#include <QtWidgets/QLabel>", False),
    ("src/dialogs/window.cpp", "#include <unistd.h>", False),
    ("src/dialogs/window.cpp", '#include "unistd.h"', False),
    ("src/dialogs/window.cpp", "#include <cups/ppd.h>", False),
    ("src/dialogs/window.cpp", "#include <string>", True),
    ("src/dialogs/window.cpp", "#include <cstring>", True),
    ("src/dialogs/window.cpp", "// #include <QWidget> in a comment", True),
    ("src/panel/face.cpp", '#include "dialogs/window.h"', True),
    ("src/option_model/ppd.cpp", "#include <cups/ppd.h>", True),
    ("src/option_model/ppd.cpp", "#include <iconv.h>", False),
    ("src/option_model/ppd.cpp", '#include "constraints/rules.h"', False),
    ("src/profile_store/walk.cpp", "#include <net-snmp/net-snmp-config.h>", True),
    ("src/profile_store/walk.cpp", "#include <getopt.h>", True),
    ("src/profile_store/walk.cpp", "#include <cups/cups.h>", False),
    ("src/profile_store/walk.cpp", '#include "option_model/ppd.h"', False),
    ("src/profile_store/walk.cpp", '#include "platform/os/files.h"', True),
    ("src/profile_store/walk.cpp", '#include "platform/ui/label.h"', False),
    ("src/platform/os/files.cpp", "#include <sys/stat.h>", True),
    ("src/platform/os/files.cpp", "#include <QWidget>", False),
    ("src/platform/os/files.cpp", '#include "platform/values.h"', True),
    ("src/platform/os/files.cpp", '#include "platform/ui/label.h"', False),
    ("src/platform/os/files.cpp", '#include "profile_store/walk.h"', False),
    ("src/platform/ui/label.cpp", "#include <QLabel>", True),
    ("src/platform/ui/label.cpp", '#include "platform/os/files.h"', True),
    ("src/platform/values.cpp", "#include <cstdio>", True),
    ("src/platform/values.cpp", "#include <QString>", False),
    ("src/platform/values.cpp", '#include "platform/os/files.h"', False),
    ("host/main.cpp", "#include <QApplication>", True),
    ("host/window/main_window.cpp", "#include <QApplication>", True),
    ("host/window/main_window.cpp", '#include "platform/os/files.h"', True),
    ("host/window/main_window.cpp", '#include "host/script/report.h"', True),
    ("host/cups/queues.cpp", "#include <cups/cups.h>", True),
    ("host/cups/queues.cpp", "#include <QWidget>", False),
    ("host/cups/queues.cpp", '#include "platform/os/files.h"', True),
    ("host/cups/queues.cpp", '#include "platform/ui/label.h"', False),
    ("host/cups/queues.cpp", '#include "host/script/report.h"', False),
    ("host/main.cpp", '#include "panel/face.h"', False),
    ("src/newfolder/thing.cpp", "#include <string>", False),
]


def self_test():
    """The cases the rules judge wrongly, each in a tree of its own."""
    failures = []
    for including_file, line, allowed in SELF_TEST_CASES:
        with tempfile.TemporaryDirectory() as root:
            for path in SELF_TEST_SOURCES + [including_file]:
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    if path == including_file:
                        f.write(line + "\n")
            problems = check_tree(root)
            if allowed and problems:
                failures.append("refused %r in %s: %s" % (line, including_file, problems))
            if not allowed and not problems:
                failures.append("let %r in %s through" % (line, including_file))
    return failures


def main(argv):
    if argv[1:] == ["--self-test"]:
        failures = self_test()
        for failure in failures:
            print(failure)
        return 1 if failures else 0
    if len(argv) != 2:
        print(__doc__)
        return 2
    problems = check_tree(argv[1])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
