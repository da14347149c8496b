#include "platform/ui/mnemonics.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>
#include <vector>

#include "platform/os/user_locale.h"

namespace ZR_NS::platform {

namespace {

constexpr const char* kScopeProperty = "zrMnemonicScope";
// The text before the mark given here, and the text with it: a control
// whose text is no longer the given one was retitled.
constexpr const char* kTitleProperty = "zrMnemonicTitle";
constexpr const char* kGivenProperty = "zrMnemonicGiven";
// Marks an accessible name given here, which a retitle gives anew.
constexpr const char* kNamedProperty = "zrMnemonicNamed";

// Languages that write the mnemonic after the text, in brackets.
constexpr const char* kAppendingLanguages[] = {"ja", "zh", "ko"};

// The layout names its controls in English ("text_QuickColor",
// "check_ColorAsGrayscale"): the letters an appended mnemonic prefers.
QString nameHint(const QWidget* w) {
  const QString name = w->objectName();
  const qsizetype kind = name.indexOf(u'_');
  return kind > 0 ? name.mid(kind + 1) : name;
}

bool isAsciiLetterOrDigit(QChar c) {
  return c.unicode() < 0x80 && c.isLetterOrNumber();
}

QString textOf(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return {};
}

void setTextOf(QWidget* w, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
  if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(text);
}

bool takesMnemonic(const QWidget* w) {
  if (w->objectName().startsWith(QLatin1String("qt_"))) return false;
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    return label->buddy() && !label->text().isEmpty();
  }
  auto* button = qobject_cast<const QAbstractButton*>(w);
  return button && !button->text().isEmpty();
}

QWidget* scopeOf(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget()) {
    if (p->property(kScopeProperty).toBool()) return p;
  }
  return nullptr;
}

// Where "(&X)" goes: before the closing colon or ellipsis and the blank
// before them.
qsizetype appendAt(const QString& title) {
  qsizetype end = title.size();
  auto endsWith = [&](const QString& tail) { return title.left(end).endsWith(tail); };
  for (const QString& tail : {QStringLiteral(":"), QStringLiteral("\uFF1A"), QStringLiteral("…"),
                              QStringLiteral("...")}) {
    if (endsWith(tail)) {
      end -= tail.size();
      break;
    }
  }
  while (end > 0 && title[end - 1].isSpace()) --end;
  return end;
}

// Qt names a control by its text without the "&" but with the brackets
// ("エコノミーモード(E)"): a screen reader is given the title alone.
void nameWithoutMnemonic(QWidget* w) {
  if (!qobject_cast<QAbstractButton*>(w)) return;
  if (!w->accessibleName().isEmpty() && !w->property(kNamedProperty).toBool()) return;
  w->setAccessibleName(withoutMnemonic(textOf(w)));
  w->setProperty(kNamedProperty, true);
}

}  // namespace

MnemonicForm mnemonicFormOf(const std::string& locale) {
  const std::vector<std::string> names = localizationNames(locale);
  if (names.empty()) return MnemonicForm::Inline;
  const std::string language = names.back();  // the plain language comes last
  for (const char* appending : kAppendingLanguages) {
    if (language == appending) return MnemonicForm::Appended;
  }
  return MnemonicForm::Inline;
}

MnemonicForm userMnemonicForm() {
  return mnemonicFormOf(messagesLocale());
}

QChar mnemonicOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

QString withoutMnemonic(const QString& text) {
  static const QRegularExpression kBracketedMark(QStringLiteral("\\(&[^&)]\\)"));
  QString out = text;
  out.remove(kBracketedMark);
  for (qsizetype i = 0; i < out.size(); ++i) {
    if (out[i] == u'&') out.remove(i, 1);  // "&&" keeps one
  }
  return out;
}

QString withMnemonic(const QString& title, MnemonicForm form, QString* taken, const QString& hint) {
  auto isFree = [taken](QChar c) {
    return isAsciiLetterOrDigit(c) && !taken->contains(c.toLower());
  };
  auto take = [taken](QChar c) { *taken += c.toLower(); };
  if (form == MnemonicForm::Inline) {
    std::vector<qsizetype> starts, rest;
    bool inWord = false;
    for (qsizetype i = 0; i < title.size(); ++i) {
      if (title[i] == u'&' && i + 1 < title.size() && title[i + 1] == u'&') {
        ++i;
        inWord = false;
        continue;
      }
      if (isAsciiLetterOrDigit(title[i])) (inWord ? rest : starts).push_back(i);
      inWord = title[i].isLetterOrNumber();
    }
    for (const auto* positions : {&starts, &rest}) {
      for (qsizetype at : *positions) {
        if (!isFree(title[at])) continue;
        take(title[at]);
        return title.left(at) + u'&' + title.mid(at);
      }
    }
    if (!starts.empty()) {
      // Shared with another control: the key moves between the two.
      return title.left(starts.front()) + u'&' + title.mid(starts.front());
    }
    // A text without a Latin letter takes one after it.
  }
  QString letters = withoutMnemonic(title) + hint;
  for (char c = 'A'; c <= 'Z'; ++c) letters += QChar(c);
  auto appended = [&title](QChar c) {
    const qsizetype at = appendAt(title);
    return title.left(at) + QStringLiteral("(&%1)").arg(c.toUpper()) + title.mid(at);
  };
  for (QChar c : letters) {
    if (!isFree(c)) continue;
    take(c);
    return appended(c);
  }
  // Every letter is taken: shared, as above.
  for (QChar c : letters) {
    if (isAsciiLetterOrDigit(c)) return appended(c);
  }
  return title;
}

void makeMnemonicScope(QWidget* w) {
  w->setProperty(kScopeProperty, true);
}

QString titleWithoutGivenMnemonic(const QWidget* control) {
  const QString text = textOf(control);
  if (control->property(kGivenProperty).toString() == text && !text.isEmpty()) {
    return control->property(kTitleProperty).toString();
  }
  return text;
}

void giveMnemonics(QWidget* scope, MnemonicForm form) {
  std::vector<QWidget*> mine;
  QString taken;
  QList<QWidget*> all = scope->window()->findChildren<QWidget*>();
  all.prepend(scope->window());
  for (QWidget* w : all) {
    if (!takesMnemonic(w)) continue;
    if (scopeOf(w) != scope) {
      // Only what the window shows with the scope counts: a hidden pane's
      // keys do nothing.
      if (!w->isVisibleTo(scope->window())) continue;
      if (QChar c = mnemonicOf(textOf(w)); !c.isNull()) taken += c;
      continue;
    }
    const bool given = w->property(kGivenProperty).toString() == textOf(w);
    if (!given) {
      // New or retitled: a mark of its own is kept.
      w->setProperty(kTitleProperty, textOf(w));
      w->setProperty(kGivenProperty, QVariant());
      if (QChar c = mnemonicOf(textOf(w)); !c.isNull()) {
        taken += c;
        continue;
      }
    }
    mine.push_back(w);
  }
  for (QWidget* w : mine) {
    const QString title = w->property(kTitleProperty).toString();
    const QString text = withMnemonic(title, form, &taken, nameHint(w));
    w->setProperty(kGivenProperty, text);
    setTextOf(w, text);
    nameWithoutMnemonic(w);
  }
}

void refreshMnemonicScopesIn(QWidget* w) {
  if (!w) return;
  QList<QWidget*> all = w->findChildren<QWidget*>();
  all.prepend(w);
  for (QWidget* scope : all) {
    if (scope->property(kScopeProperty).toBool()) giveMnemonics(scope, userMnemonicForm());
  }
}

void refreshMnemonics(QWidget* w) {
  if (!w || !takesMnemonic(w)) return;
  if (QWidget* scope = scopeOf(w)) giveMnemonics(scope, userMnemonicForm());
}

}  // namespace ZR_NS::platform
