/*
 * Builds the disclaimer window: a fixed-size dialog on a dark red fill holding one read-only text
 * box with the summary of terms. The box is coloured like a tooltip and allows no selection or
 * clicking. The text scrolls rather than the window growing. Each move of the window calls FitForm
 * after the base handler.
 */
#include "disclaimer_window.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app_context.h"
#include "widget_helpers.h"
#include "window_common.h"

namespace bw {
namespace {

const char* const kDisclaimerText =
    "DISCLAIMER\n"
    "\n"
    "This is a summary only. It does not replace the full License Agreement, and the current "
    "License Agreement is the one that applies.\n"
    "\n"
    "The information this application gives you is for educational purposes. It may not meet "
    "your needs, and we do not guarantee that it is correct, complete or up to date. You alone "
    "are responsible for any decision you take on the strength of it.\n"
    "\n"
    "Neither Larchmoor, nor the author, nor anyone else involved in making this software shall "
    "be liable for any special, consequential or exemplary damages arising from its use.\n"
    "\n"
    "All warranties, express or implied, are disclaimed, including the warranties of "
    "merchantability and of fitness for a particular purpose. We take no responsibility for "
    "wrong results caused by defects in the software.\n"
    "\n"
    "By using this software you agree to abide by national and international copyright law.\n"
    "\n"
    "You can read the current License Agreement at any time by clicking \"License\" at the "
    "bottom-left of most windows.";

}  // namespace

Tfm_Disclaimer::Tfm_Disclaimer(AppContext&, QWidget* parent) : QDialog(parent) {
  setObjectName("Tfm_Disclaimer");
  setWindowTitle("Disclaimer");
  Fill(this, QColor(0x80, 0x00, 0x00));

  // Parented to the dialog, which deletes it; the layout below only places it.
  Memo1_ = new QPlainTextEdit(this);
  Memo1_->setObjectName("Memo1");
  Memo1_->setAccessibleName("Disclaimer");
  // Base and Text are copied from the tooltip roles of the box's own palette, so it looks like a
  // tooltip in whatever style is active.
  QPalette tip = Memo1_->palette();
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
  Memo1_->setPalette(tip);
  Memo1_->setPlainText(QString::fromUtf8(kDisclaimerText));
  MakeDisplayOnly(Memo1_);
  // Set after MakeDisplayOnly, so whatever that helper allows, the text can be neither selected
  // nor clicked.
  Memo1_->setTextInteractionFlags(Qt::NoTextInteraction);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(7, 7, 7, 8);
  layout->addWidget(Memo1_);
  // The window keeps the size it is created with; the text scrolls when a large font needs
  // more room.
  setFixedSize(kWidth, kHeight);
}

void Tfm_Disclaimer::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  FitForm(this);
}

}  // namespace bw
