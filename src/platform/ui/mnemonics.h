// Mnemonic letters for labels, buttons and check boxes, in the form the
// user's language writes them: inside the text in Western languages
// ("&Quick Color:", "&Schnellfarbe:"), after it in Japanese
// ("クイックカラー(&Q):"). Texts that carry a mark of their own keep it.
#pragma once

#include <QString>
#include <string>

#include "platform/names.h"

class QWidget;

namespace ZR_NS::platform {

enum class MnemonicForm {
  Inline,    // a letter of the text is marked
  Appended,  // "(&X)" after the text, before its colon
};

// The form of the language a locale value names ("ja_JP.UTF-8" appends).
MnemonicForm mnemonicFormOf(const std::string& locale);
// The form of the user's language for messages.
MnemonicForm userMnemonicForm();

// The text with a mnemonic added: the first free letter (one of `taken`'s
// lower-case letters is not free), word starts first; where none is free,
// Inline marks the text's first letter all the same (Qt then moves between
// the controls that share it) and Appended takes a free letter of `hint`,
// else of A to Z, else shares one too. The chosen letter is added to taken.
QString withMnemonic(const QString& title, MnemonicForm form, QString* taken,
                     const QString& hint = {});

// The lower-case letter a text marks, or a null QChar.
QChar mnemonicOf(const QString& text);

// A text without its mnemonic mark, its colon kept ("&Copies:" gives
// "Copies:", "部数(&C):" gives "部数:").
QString withoutMnemonic(const QString& text);

// Gives every label with a buddy, and every button and check box, inside
// the widget's mnemonic scope (the layout's face or window it belongs to)
// a mnemonic of its own, avoiding the letters the rest of its window marks.
// Letters given before are given anew, so a retitled control keeps one.
void giveMnemonics(QWidget* scope, MnemonicForm form);
// Marks w as a scope of its own (a face, a tab or a window of a layout).
// An appended mnemonic prefers the letters of a control's name, which
// layouts give in English ("text_QuickColor").
void makeMnemonicScope(QWidget* w);
// Gives the mnemonics of w's scope again, in the user's form, after w was
// retitled; nothing for a widget outside every scope.
void refreshMnemonics(QWidget* w);
// Gives again the mnemonics of every scope in w (w itself too), as w has
// moved into another window or part of one.
void refreshMnemonicScopesIn(QWidget* w);
// The control's text as the program set it: without the mark given here.
QString titleWithoutGivenMnemonic(const QWidget* control);

}  // namespace ZR_NS::platform
