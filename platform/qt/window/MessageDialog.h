// The game's message box: a caption, a text and OK. However large the
// desktop's font, the box is never taller or wider than the screen's free
// area: where its text needs more room, the text scrolls and OK stays in
// view. Enter, Esc and OK close it.
#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace mixora::qt {

class MessageDialog : public QDialog {
 public:
  MessageDialog(const QString& caption, const QString& text, QWidget* parent);
  QString text() const;
  QPushButton* okButton() const { return ok_; }
  QScrollArea* textArea() const { return area_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The size the text asks for, within the free area of the screen the box
  // comes up on.
  void FitToScreen();
  QRect FreeArea() const;

  QLabel* label_ = nullptr;
  QScrollArea* area_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace mixora::qt
