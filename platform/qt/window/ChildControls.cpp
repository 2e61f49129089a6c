// The child controls: made from the program's class names and styles,
// named once the program knows them, and spoken to by its messages.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "platform/qt/window/Accessibility.h"
#include "platform/qt/window/CodePage1252.h"
#include "platform/qt/window/Controls.h"
#include "platform/qt/window/Icons.h"
#include "platform/qt/window/Look.h"
#include "platform/qt/window/MainFrame.h"
#include "platform/qt/window/QtWindowSystem.h"

namespace mixora::qt {
namespace {

// The low four bits of a style hold one type number rather than separate flags, so they are masked
// and compared whole, while the WS_ and ES_ bits are tested singly.
constexpr uint32_t kButtonTypeMask = 0x000F;
constexpr uint32_t kStaticTypeMask = 0x000F;

// Counts CR LF pairs plus one: empty text has one line, "a\r\nb" two and "a\r\n" also two, the
// last one empty. A CR or LF on its own starts no line.
int LineCountOf(const std::string& text) {
  int lines = 1;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') ++lines;
  }
  return lines;
}

// Only the ASCII letters change; accented capitals (0xC0 and up) keep their case, just as
// FoldAsciiUpper leaves them in typed text.
std::string FoldBytes(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return text;
}

}  // namespace

// The widget's parent is the frame's client area, which owns it. Class names are compared with
// case; an unknown one gives null and leaves `kind` unset, so CreateChild checks the result before
// using either.
QWidget* QtWindowSystem::MakeWidget(const char* className, uint32_t style, Kind* kind) {
  QWidget* parent = frame_->client();
  if (std::strcmp(className, "STATIC") == 0) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if ((style & kStaticTypeMask) == SS_ICON) {
      *kind = Kind::Icon;
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else {
      *kind = Kind::Static;
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      if (style & WS_BORDER) label->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    return label;
  }
  if (std::strcmp(className, "EDIT") == 0) {
    // When both bits are set, ES_RIGHT wins over ES_CENTER.
    const Qt::Alignment align = (style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    if (style & ES_MULTILINE) {
      *kind = Kind::Pane;
      auto* pane = new TextPane(parent, (style & WS_VSCROLL) != 0);
      // TextPane starts out read-only, so a pane without ES_READONLY is made editable here.
      pane->setReadOnly((style & ES_READONLY) != 0);
      if ((style & ES_READONLY) && !(style & WS_VSCROLL)) MarkReadOnlyView(pane);
      if (!(style & WS_BORDER)) pane->setFrameStyle(QFrame::NoFrame);
      // The document hands out a copy of its option, so the changed copy has to be set back.
      QTextOption option = pane->document()->defaultTextOption();
      option.setAlignment(align);
      pane->document()->setDefaultTextOption(option);
      return pane;
    }
    *kind = Kind::LineEdit;
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly((style & ES_READONLY) != 0);
    edit->setFrame((style & WS_BORDER) != 0);
    edit->setAlignment(align | Qt::AlignVCenter);
    // Covers what is typed or pasted; text the program sets is folded in SetText, so that the
    // stored bytes are lower case too. The validator belongs to the entry and goes with it.
    if (style & ES_LOWERCASE) edit->setValidator(new LowercaseValidator(edit));
    if (style & ES_READONLY) {
      // Tab passes over a read-only entry, but a click can still focus it to select text.
      edit->setFocusPolicy(Qt::ClickFocus);
      MarkReadOnlyView(edit);
    }
    return edit;
  }
  if (std::strcmp(className, "BUTTON") == 0) {
    QAbstractButton* button = nullptr;
    // Only an exact BS_CHECKBOX makes a check box; every other button type becomes a push button.
    if ((style & kButtonTypeMask) == BS_CHECKBOX) {
      *kind = Kind::CheckBox;
      button = new CommandCheckBox(parent);
    } else {
      *kind = Kind::Button;
      button = new QPushButton(parent);
    }
    return button;
  }
  return nullptr;
}

// Returns 0 when there is no main window, `parent` is another window, or the class is null or
// unknown; no handle is used up then. The order matters: the child is stored, placed, given its
// text and only then shown, because fitting needs the room, the text and a widget that is not
// hidden.
Hwnd QtWindowSystem::CreateChild(const char* className, const char* text, uint32_t style, int16_t x, int16_t y,
                                 int16_t width, int16_t height, Hwnd parent) {
  if (main_ == 0 || parent != main_ || className == nullptr) return 0;
  Kind kind{};
  QWidget* w = MakeWidget(className, style, &kind);
  if (w == nullptr) return 0;
  const Hwnd handle = nextHandle_++;
  Child made;
  made.kind = kind;
  made.style = style;
  made.widget = w;
  children_[handle] = std::move(made);
  if (kind == Kind::CheckBox || kind == Kind::Button) {
    // A click reaches the program as WM_COMMAND with the control's window.
    QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, w,
                     [this, handle] { arrivals_.Arrive(WM_COMMAND, 0, handle, false); });
  }
  Child& child = children_[handle];
  // An icon's text is the name of its picture, and it ignores the width and height given. The name
  // is stored first because PlaceChild draws the picture from it.
  if (kind == Kind::Icon) {
    child.design = QRect(x, y, kIconSize, kIconSize);
    child.text = text != nullptr ? text : "";
    PlaceChild(child);
  } else {
    // The design rectangle stays unzoomed; PlaceChild scales it each time. A negative size counts
    // as zero.
    child.design = QRect(x, y, std::max<int>(width, 0), std::max<int>(height, 0));
    PlaceChild(child);
    SetText(handle, text);
  }
  ShowChild(child, (style & WS_VISIBLE) != 0);
  return handle;
}

void QtWindowSystem::ShowChild(Child& child, bool show) {
  // Visibility comes first: Fit puts off a hidden widget and would only mark it pending again.
  child.widget->setVisible(show);
  // Fitted before it is first painted.
  if (show && child.fitPending) Fit(child);
}

// May run again and again: named controls are skipped, and one without a name yet is asked about
// again next time.
void QtWindowSystem::NameControls() {
  if (!controlName) return;
  for (auto& [handle, child] : children_) {
    if (child.named || child.widget.isNull()) continue;
    const char* name = controlName(handle);
    if (name == nullptr) {
      // A control the program has no name for is fitted as it is.
      if (child.fitPending && procedures_ == 0) Fit(child);
      continue;
    }
    // The handle name stays the object's; a person hears the spoken one.
    child.widget->setObjectName(QString::fromLatin1(name));
    const QString spoken = SpokenName(name);
    child.widget->setAccessibleName(spoken.isEmpty() ? QString::fromLatin1(name) : spoken);
    StyleControl(child.widget, name);
    // Fit starts from this font once the control is named, and scales it by the zoom, so it is
    // kept at its unzoomed size.
    child.designFont = ControlFont(child.widget, name);
    if (child.kind == Kind::CheckBox) SizeIndicatorFor(child.widget, child.designFont);
    child.widest = WidestTexts(name);
    // Set before Fit, which otherwise would use the frame's font, or put the control off while a
    // window procedure runs.
    child.named = true;
    Fit(child);
  }
}

// A message to the main window goes straight to the window procedure and its result comes back,
// without passing through `arrivals_`, so it is not held while a sound plays. After destruction it
// gives 0, as do unknown windows and messages.
LRESULT QtWindowSystem::SendMessage(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam) {
  if (window != 0 && window == main_) return destroyed_ ? 0 : Deliver(message, wParam, lParam);
  Child* c = Find(window);
  if (c == nullptr) return 0;
  switch (message) {
    case BM_GETCHECK:
      return c->kind == Kind::CheckBox ? c->check : 0;
    case BM_SETCHECK:
      if (c->kind == Kind::CheckBox) {
        // The program's value is kept beside the widget, which shows only checked or not.
        // setChecked emits no clicked signal, so no WM_COMMAND comes back from this.
        c->check = wParam;
        static_cast<QCheckBox*>(c->widget.data())->setChecked(wParam != 0);
      }
      return 0;
    case EM_GETLINECOUNT:
      if (c->kind != Kind::Pane && c->kind != Kind::LineEdit) return 0;
      return LineCountOf(TextOf(window, *c));
    case EM_LINESCROLL: {
      if (c->kind != Kind::Pane) return 0;
      auto* pane = static_cast<TextPane*>(c->widget.data());
      const int lines = static_cast<int16_t>(lParam & 0xFFFF);
      const int last = LineCountOf(c->text) - 1;
      pane->ShowFromLine(std::clamp(pane->FirstVisibleLine() + lines, 0, last));
      return 1;
    }
    default:
      return 0;
  }
}

std::string QtWindowSystem::TextOf(Hwnd, const Child& child) const {
  // What a person typed is in the widget; everything else is as set.
  if (child.kind == Kind::LineEdit) {
    auto* edit = static_cast<QLineEdit*>(child.widget.data());
    // Typing does not update `child.text`, so an editable entry is read from its widget;
    // characters outside the code page come back as '?'.
    if (!edit->isReadOnly()) return ToCodePage(edit->text());
  }
  return child.text;
}

// Copies at most maxCount - 1 bytes and always ends them with a null: "abcdef" with a maxCount of
// 5 gives "abcd" and returns 4. An unknown window gives an empty string.
int QtWindowSystem::GetText(Hwnd window, char* buffer, int maxCount) {
  if (buffer == nullptr || maxCount < 1) return 0;
  std::string text;
  if (window != 0 && window == main_) {
    text = title_;
  } else if (Child* c = Find(window)) {
    text = TextOf(window, *c);
  }
  const size_t n = std::min(text.size(), static_cast<size_t>(maxCount - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(std::strlen(buffer));
}

// Null counts as empty text. For the main window this sets the title; for a child it stores the
// bytes, updates the widget, refits the font and, for a named view, has the change announced.
void QtWindowSystem::SetText(Hwnd window, const char* text) {
  std::string value = text != nullptr ? text : "";
  if (window != 0 && window == main_) {
    title_ = value;
    frame_->setWindowTitle(FromCodePage(value));
    return;
  }
  Child* c = Find(window);
  if (c == nullptr) return;
  if ((c->kind == Kind::LineEdit || c->kind == Kind::Pane) && (c->style & ES_LOWERCASE)) value = FoldBytes(value);
  c->text = value;
  const bool view = c->widget->property("mixoraReadOnlyView").toBool();
  // Read before the widget changes, since the announcement below needs the earlier text.
  QString before;
  if (view) {
    if (auto* edit = qobject_cast<QLineEdit*>(c->widget.data())) before = edit->text();
    if (auto* pane = qobject_cast<QPlainTextEdit*>(c->widget.data())) before = pane->toPlainText();
  }
  switch (c->kind) {
    case Kind::Static:
      static_cast<QLabel*>(c->widget.data())->setText(FromCodePage(value));
      break;
    case Kind::Icon:
      // A text that names no icon leaves the picture as it was.
      if (IsIconName(value.c_str())) {
        auto* label = static_cast<QLabel*>(c->widget.data());
        label->setPixmap(IconPixmap(value.c_str(), label->devicePixelRatioF(), zoom_));
      }
      break;
    case Kind::LineEdit: {
      auto* edit = static_cast<QLineEdit*>(c->widget.data());
      edit->setText(FromCodePage(value));
      edit->setCursorPosition(0);  // the start of the text in view
      break;
    }
    case Kind::Pane: {
      auto* pane = static_cast<TextPane*>(c->widget.data());
      pane->setPlainText(FromCodePageLines(value));
      pane->ShowFromLine(0);
      break;
    }
    case Kind::CheckBox:
    case Kind::Button:
      // The subtraction box shows a minus sign, as wide as the plus beside
      // it, rather than a hyphen.
      static_cast<QAbstractButton*>(c->widget.data())
          ->setText(c->kind == Kind::CheckBox && value == "-" ? QString(QChar(0x2212)) : FromCodePage(value));
      break;
  }
  // Comes after the widget has its new text, which is what Fit measures.
  Fit(*c);
  // A new puzzle (or score) is read out by a screen reader; a puzzle is told
  // on the answer entry, too, once the program has done with it.
  if (view && c->named) AnnounceText(c->widget, before);
  // NameControls sets this object name, so texts set before naming do not count as a puzzle.
  // Inside a window procedure only the flag is set; outside one the puzzle is told at once.
  const QString name = c->widget->objectName();
  if (c->named && (name == QLatin1String("hwndMathView") || name == QLatin1String("hwndWordView"))) {
    puzzleShown_ = true;
    if (procedures_ == 0) TellPuzzle();
  }
}

}  // namespace mixora::qt
