#!/usr/bin/env python3
"""Writes resources/PDEMain.ui, the panel's layout: the panel's view with the
face container, both faces with their controls, the pane controller and the
profile window's controller. Run it after changing the layout below and
commit the .ui it writes."""

import os
import sys
from xml.sax.saxutils import escape

FACE_W, FACE_H = 560, 340
LABEL_X, LABEL_W = 16, 184
POPUP_X, POPUP_W = 208, 300
ROW_H = 26

# Advanced rows of one tab: (outlet stem, label text).
GROUP_ROWS = [
    ("RGBSource", "RGB Source:"),
    ("RGBIntent", "RGB Intent:"),
    ("RGBGrayTreatment", "RGB Gray Treatment:"),
    ("DestinationProfile", "Destination Profile:"),
    ("Halftone", "Halftone:"),
    ("EdgeEnhancement", "EdgeEnhance:"),
]
SIMULATION_ROWS = [
    ("SimulationProfile", "Simulation Profile:"),
    ("MatchPaperColor", "Match Paper Color:"),
    ("CMYKGrayTreatment", "CMYK Gray Treatment:"),
]
TABS = [("i", "Image", GROUP_ROWS), ("t", "Text", GROUP_ROWS),
        ("g", "Graphics", GROUP_ROWS), ("s", "Simulation", SIMULATION_ROWS)]

# Controls whose change can alter a constraint rule's outcome send the rules'
# action to the panel (the layout's owner). Quick Color's rule targets only
# the Color Options face, so it runs the rules over that face alone.
RULE_ACTIONS = {
    "menu_QuickColor": "selectItem:",
    "check_ColorAsGrayscale": "constraints:",
    "check_EconomyPrint": "constraints:",
    "menu_EdgeStrength": "constraints:",
    "menu_iRGBSource": "constraints:",
    "menu_tRGBSource": "constraints:",
    "menu_gRGBSource": "constraints:",
    "menu_sSimulationProfile": "constraints:",
    "menu_iDestinationProfile": "constraints:",
    "menu_tDestinationProfile": "constraints:",
    "menu_gDestinationProfile": "constraints:",
}
# Buttons: outlet -> (action, target object).
BUTTON_ACTIONS = {
    "button_AdvanceColorOptions": ("ColorToAdvancedView:", "painChange"),
    "button_HideAdvancedOptions": ("AdvancedToColorView:", "painChange"),
    "button_DownloadManager": ("downloadManagerButton:", "onAdvancedView"),
    "button_ManageProfile": ("showProfileManagementWindow:", "profileControl"),
}


class Writer:
    def __init__(self):
        self.lines = []
        self.depth = 0

    def line(self, text):
        self.lines.append(" " * self.depth + text)

    def open(self, text):
        self.line(text)
        self.depth += 1

    def close(self, text):
        self.depth -= 1
        self.line(text)

    def geometry(self, x, y, w, h):
        self.open('<property name="geometry">')
        self.line(f"<rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect>")
        self.close("</property>")

    def string(self, name, value):
        self.line(f'<property name="{name}"><string>{escape(value)}</string></property>')

    def dynamic(self, name, value):
        # Dynamic properties the loader reads (action, target).
        self.line(f'<property name="{name}" stdset="0"><string>{escape(value)}</string></property>')

    def wiring(self, outlet):
        if outlet in RULE_ACTIONS:
            self.dynamic("action", RULE_ACTIONS[outlet])
        elif outlet in BUTTON_ACTIONS:
            action, target = BUTTON_ACTIONS[outlet]
            self.dynamic("action", action)
            self.dynamic("target", target)

    def label(self, outlet, text, x, y, w=LABEL_W):
        self.open(f'<widget class="QLabel" name="{outlet}">')
        self.geometry(x, y, w, ROW_H)
        self.string("text", text)
        self.line('<property name="alignment"><set>Qt::AlignRight|Qt::AlignVCenter</set></property>')
        self.close("</widget>")

    def popup(self, outlet, x, y, w=POPUP_W):
        self.open(f'<widget class="QComboBox" name="{outlet}">')
        self.geometry(x, y, w, ROW_H)
        self.wiring(outlet)
        self.close("</widget>")

    def checkbox(self, outlet, text, x, y, w=POPUP_W):
        self.open(f'<widget class="QCheckBox" name="{outlet}">')
        self.geometry(x, y, w, ROW_H)
        self.string("text", text)
        self.wiring(outlet)
        self.close("</widget>")

    def button(self, outlet, text, x, y, w):
        self.open(f'<widget class="QPushButton" name="{outlet}">')
        self.geometry(x, y, w, 30)
        self.string("text", text)
        self.wiring(outlet)
        self.close("</widget>")


def color_face(w):
    w.open('<widget class="ColorOptions" name="onColorView">')
    w.geometry(0, 0, FACE_W, FACE_H)
    rows = [("popup", "QuickColor", "Quick Color:"), ("popup", "Brightness", "Brightness:"),
            ("check", "ColorAsGrayscale", "Color as Grayscale"),
            ("check", "EconomyPrint", "EconoMode"), ("popup", "EdgeStrength", "EdgeType:"),
            ("check", "GlossyMode", "GlossyMode")]
    labels = {"QuickColor": "text_QuickColor", "Brightness": "text_Brightness",
              "EdgeStrength": "text_Strength"}
    y = 28
    for i, (kind, stem, text) in enumerate(rows):
        if kind == "popup":
            w.label(labels[stem], text, LABEL_X, y)
            w.popup(f"menu_{stem}", POPUP_X, y)
        else:
            w.checkbox(f"check_{stem}", text, POPUP_X, y)
        # Check boxes in a run sit closer together than rows with pop-ups.
        following = rows[i + 1][0] if i + 1 < len(rows) else None
        y += ROW_H + (4 if kind == "check" and following == "check" else 14)
    w.button("button_AdvanceColorOptions", "Advanced Color Options", FACE_W - 16 - 220,
             FACE_H - 16 - 30, 220)
    w.close("</widget>")


def advanced_face(w):
    w.open('<widget class="AdvancedColorOptions" name="onAdvancedView">')
    w.geometry(0, 0, FACE_W, FACE_H)
    tab_h = FACE_H - 16 - 30 - 12 - 8
    w.open('<widget class="QTabWidget" name="tab_SwitchVew">')
    w.geometry(8, 8, FACE_W - 16, tab_h)
    w.line('<property name="currentIndex"><number>0</number></property>')
    for letter, title, rows in TABS:
        w.open(f'<widget class="QWidget" name="tab_{title.lower()}">')
        w.line(f'<attribute name="title"><string>{title}</string></attribute>')
        y = 14
        for stem, text in rows:
            w.label(f"text_{letter}{stem}", text, LABEL_X - 8, y)
            w.popup(f"menu_{letter}{stem}", POPUP_X - 8, y)
            y += ROW_H + 10
        w.close("</widget>")
    w.close("</widget>")
    y = FACE_H - 16 - 30
    w.button("button_ManageProfile", "Management Profile", 8, y, 176)
    w.button("button_DownloadManager", "Download Manager", 8 + 176 + 8, y, 176)
    w.button("button_HideAdvancedOptions", "Hide Advanced Options", FACE_W - 8 - 176, y, 176)
    w.close("</widget>")


def layout():
    w = Writer()
    w.line('<?xml version="1.0" encoding="UTF-8"?>')
    w.open('<ui version="4.0">')
    w.line("<class>PDEMain</class>")
    w.open('<widget class="QWidget" name="nibContainer">')
    w.line('<property name="nibContainer" stdset="0"><bool>true</bool></property>')
    w.open('<widget class="MainView" name="pdeMainView">')
    w.geometry(0, 0, FACE_W, FACE_H)
    w.open('<widget class="QWidget" name="onMainCustomView">')
    w.geometry(0, 0, FACE_W, FACE_H)
    w.close("</widget>")
    w.close("</widget>")
    color_face(w)
    advanced_face(w)
    w.line('<widget class="PainChangeController" name="painChange"/>')
    w.line('<widget class="ProfileControl" name="profileControl"/>')
    w.close("</widget>")
    w.open("<customwidgets>")
    for cls in ["MainView", "ColorOptions", "AdvancedColorOptions", "PainChangeController",
                "ProfileControl"]:
        w.line(f"<customwidget><class>{cls}</class><extends>QWidget</extends>"
               "<container>1</container></customwidget>")
    w.close("</customwidgets>")
    w.close("</ui>")
    return "\n".join(w.lines) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "PDEMain.ui")
    with open(out, "w", encoding="utf-8") as f:
        f.write(layout())


if __name__ == "__main__":
    main()
