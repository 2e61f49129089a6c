/*
 * Lays a word-wrapped text in a scroll area above an OK button and sizes the box to that text.
 * Construction only builds and wires the widgets; the size is worked out at each show event, from
 * the label's font, the free area of the parent's screen and the frame margins. OK holds the focus
 * and the scroll area takes none, so the box filters the button's key presses and turns scrolling
 * keys into actions of the vertical scroll bar.
 */
#include "platform/qt/window/MessageDialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace mixora::qt {
namespace {

// A comfortable line to read: about this many average characters.
constexpr int kReadingWidthChars = 60;

// The frame the window manager puts around a window of ours: the main
// window's, once it has one.
QMargins FrameOf(const QWidget* widget) {
  const QWidget* window = widget != nullptr ? widget->window() : nullptr;
  // A widget has no window handle until its native window exists; the empty margins returned then
  // let the caller try another widget.
  if (window == nullptr || window->windowHandle() == nullptr) return {};
  return window->windowHandle()->frameMargins();
}

}  // namespace

// The widgets are made without a parent: the scroll area takes the label, and the layout gives the
// area and the buttons to the box, which deletes them with itself.
MessageDialog::MessageDialog(const QString& caption, const QString& text, QWidget* parent) : QDialog(parent) {
  setWindowTitle(caption);
  setObjectName(QStringLiteral("messageBox"));
  label_ = new QLabel(text);
  label_->setObjectName(QStringLiteral("messageText"));
  // Markup characters in the text show as they are.
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_->setTextInteractionFlags(
      Qt::TextInteractionFlags(style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
  area_ = new QScrollArea;
  area_->setObjectName(QStringLiteral("messageArea"));
  area_->setFrameShape(QFrame::NoFrame);
  area_->setWidgetResizable(true);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area_->setWidget(label_);
  // The text stands on the box's own ground.
  area_->viewport()->setAutoFillBackground(false);
  // Must follow setWidget, which turns the label's background filling on.
  label_->setAutoFillBackground(false);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok);
  buttons_->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this) != 0);
  ok_ = buttons_->button(QDialogButtonBox::Ok);
  ok_->setDefault(true);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(area_, 1);
  layout->addWidget(buttons_, 0);
  // The keys that scroll a text reach it while OK has the focus.
  ok_->installEventFilter(this);
  area_->setFocusPolicy(Qt::NoFocus);
  setSizeGripEnabled(false);
}

QString MessageDialog::text() const { return label_->text(); }

QRect MessageDialog::FreeArea() const {
  // The box has no place of its own yet, so the parent's screen decides.
  const QWidget* over = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  QScreen* screen = over != nullptr && over->screen() != nullptr ? over->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

void MessageDialog::FitToScreen() {
  // Polishing settles style and font, so it comes before any measuring.
  ensurePolished();
  label_->ensurePolished();
  const QRect free = FreeArea();
  const QMargins frame = FrameOf(parentWidget()).isNull() ? FrameOf(this) : FrameOf(parentWidget());
  const int roomWidth = std::max(1, free.width() - frame.left() - frame.right());
  const int roomHeight = std::max(1, free.height() - frame.top() - frame.bottom());
  const QMargins margins = layout()->contentsMargins();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area_->verticalScrollBar());
  const QFontMetrics metrics(label_->font());

  // As wide as its longest line, up to a comfortable reading width, and
  // never wider than the screen.
  int longest = 0;
  for (const QString& line : label_->text().split(QLatin1Char('\n'))) {
    longest = std::max(longest, metrics.horizontalAdvance(line));
  }
  const int reading = kReadingWidthChars * std::max(1, metrics.averageCharWidth());
  const int sides = margins.left() + margins.right();
  const int buttons = buttons_->sizeHint().width();
  // With characters 8 pixels wide the reading width is 480: without a label margin, a longest line
  // of 300 gives 301, and one of 900 gives 480 and wraps.
  int textWidth = std::min(longest + 2 * label_->margin() + 1, reading);
  textWidth = std::max(textWidth, buttons);
  // The scroll bar's width is set aside before it is known whether the text scrolls, as that
  // depends on the height at this very width. Coming after the button minimum, the screen's limit
  // wins.
  textWidth = std::min(textWidth, roomWidth - sides - bar);
  textWidth = std::max(textWidth, 1);

  const int below = layout()->spacing() + buttons_->sizeHint().height() + margins.top() + margins.bottom();
  const int textHeight = std::max(label_->heightForWidth(textWidth), metrics.lineSpacing());
  // With a text 900 high, room for 700 and 60 taken below, the view gets 640 and the text scrolls.
  const int viewHeight = std::max(1, std::min(textHeight, roomHeight - below));
  const bool scrolls = viewHeight < textHeight;
  area_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // A box the player may make larger, within the screen, and never so
  // small that OK goes.
  area_->setMinimumHeight(std::min(viewHeight, 3 * metrics.lineSpacing()));
  setMaximumSize(roomWidth, roomHeight);
  // The bar's width is added on top, so the text keeps the width its height was measured at.
  resize(std::min(roomWidth, textWidth + sides + (scrolls ? bar : 0)), std::min(roomHeight, viewHeight + below));
}

void MessageDialog::showEvent(QShowEvent* event) {
  // Sized before QDialog handles the event, since that places the box by its size.
  FitToScreen();
  QDialog::showEvent(event);
  ok_->setFocus(Qt::OtherFocusReason);
}

bool MessageDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ok_ && event->type() == QEvent::KeyPress) {
    QScrollBar* bar = area_->verticalScrollBar();
    const auto* key = static_cast<QKeyEvent*>(event);
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (key->key()) {
      case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepSub; break;
      case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepAdd; break;
      case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
      case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
      case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
      case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
      default: break;
    }
    // Only bare keys scroll. Returning true keeps them from the button, where arrows would move
    // the focus.
    if (action != QAbstractSlider::SliderNoAction && key->modifiers() == Qt::NoModifier) {
      bar->triggerAction(action);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace mixora::qt
