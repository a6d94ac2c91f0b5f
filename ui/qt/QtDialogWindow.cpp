#include "devidu/ui/qt/QtDialogWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <memory>

#include "devidu/ui/Dialog.h"
#include "devidu/ui/DialogTemplate.h"
#include "devidu/ui/Resources.h"
#include "devidu/ui/qt/BitmapButton.h"
#include "devidu/ui/qt/CheckListDelegate.h"
#include "devidu/ui/qt/DarkPalette.h"
#include "devidu/ui/qt/DialogStyle.h"
#include "devidu/ui/qt/FontMapper.h"
#include "devidu/ui/qt/RichTextPane.h"

namespace devidu::ui::qt {
namespace {

constexpr int kIconSize = 32;
// Extra pixels of a check-list row over its font's line height.
constexpr int kRowPadding = 2;
// Free pixels kept between a widened control and its right-hand neighbour.
constexpr int kWidenGap = 2;
constexpr int kPaneMargin = 2;
// Rounds of stretching: each makes room for what the one before lacked,
// and the second one only makes up for rounding.
constexpr int kFitRounds = 4;
// The widest a borderless pane may grow across to hold its lines before
// the layout grows down instead.
constexpr double kPaneMaxWiden = 1.5;
constexpr double kPaneWidenStep = 0.02;
// What the window manager adds round a window (title bar, borders), kept
// free when the window is fitted to the screen.
constexpr int kFrameAllowanceX = 16;
constexpr int kFrameAllowanceY = 48;

bool MayWiden(const ControlTemplate& c) {
  return c.kind == ControlKind::AutoRadioButton || c.kind == ControlKind::AutoCheckBox ||
         (c.kind == ControlKind::Static && (c.styles & style::kCenter) == 0);
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The whole text of a label that shows it shortened.
constexpr const char* kFullText = "deviduFullText";

// A one-line label too narrow for its text (a long path of the update
// file) shows it shortened in the middle, so both ends stay readable, with
// the whole text as its tool tip; the dialog still reads the whole text.
void SetLabelText(QLabel* label, const QString& text) {
  const QFontMetrics metrics(label->font());
  const bool oneLine = label->height() < 2 * metrics.lineSpacing();
  const bool plain = label->textFormat() == Qt::PlainText && label->pixmap().isNull();
  if (oneLine && plain && !text.contains(QLatin1Char('\n')) &&
      metrics.horizontalAdvance(text) > label->width()) {
    label->setText(metrics.elidedText(text, Qt::ElideMiddle, label->width()));
    label->setProperty(kFullText, text);
    label->setToolTip(text);
    // A screen reader reads the whole text, not the shortened one.
    label->setAccessibleName(text);
    return;
  }
  label->setText(text);
  label->setProperty(kFullText, QVariant());
  label->setToolTip(QString());
  label->setAccessibleName(QString());
}

QString WithoutMnemonic(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

// What a label or group box says of the control after it: its text
// without the mnemonic and the closing colon ("更新できるデータ(&L)：" names
// the list "更新できるデータ").
QString NameFromLabel(const std::string& text) {
  QString name = WithoutMnemonic(Q(text)).trimmed();
  while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A))) name.chop(1);
  // A mnemonic in brackets after the words, "(L)", is not part of the name.
  static const QRegularExpression kMnemonicTail(QStringLiteral("\\([A-Za-z0-9]\\)$"));
  return name.remove(kMnemonicTail).trimmed();
}

// Height of a borderless pane's lines at a viewport `width` pixels wide.
int PaneTextHeight(RichTextPane* pane, int width) {
  std::unique_ptr<QTextDocument> doc(pane->document()->clone());
  doc->setDefaultFont(pane->font());
  doc->setTextWidth(width);
  return static_cast<int>(std::ceil(doc->size().height()));
}

int PaneViewportWidth(RichTextPane* pane, int width) {
  const int bar = pane->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                      ? pane->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pane)
                      : 0;
  return width - 2 * pane->frameWidth() - bar;
}

// A plain label passes mouse presses on to the dialog; only the text of
// labels that name a control gets a mnemonic.
QLabel* MakeLabel(const ControlTemplate& c, QWidget* parent) {
  auto* label = new QLabel(Q(c.text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(((c.styles & style::kCenter) ? Qt::AlignHCenter : Qt::AlignLeft) |
                      Qt::AlignTop);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

}  // namespace

QtDialogWindow::QtDialogWindow(Dialog& owner, const DialogTemplate& tmpl, QWidget* parent)
    : owner_(owner),
      tmpl_(tmpl),
      widget_(new DialogWidget(owner, parent)),
      resizable_((tmpl.styles & style::kThickFrame) != 0) {
  Build();
  NameUnlabelledControls();
  if (resizable_) widget_->SetResizeHandler([this] { OnResized(); });
}

QtDialogWindow::~QtDialogWindow() { delete widget_; }

void QtDialogWindow::Build() {
  const QFont font = ToQFont(tmpl_.font);
  widget_->setFont(font);
  widget_->setWindowTitle(Q(tmpl_.title));
  content_ = widget_;
  // The metrics of the font the dialog actually gets, not of the one asked for.
  base_ = MeasureBaseUnits(widget_->font());

  QButtonGroup* radioGroup = nullptr;
  QLabel* pendingBuddy = nullptr;
  std::vector<QWidget*> groupBoxes;
  for (const ControlTemplate& c : tmpl_.controls) {
    QWidget* w = nullptr;
    switch (c.kind) {
      case ControlKind::GroupBox: {
        auto* box = new QGroupBox(Q(c.text), widget_);
        groupBoxes.push_back(box);
        w = box;
        break;
      }
      case ControlKind::PushButton:
      case ControlKind::DefaultPushButton:
      case ControlKind::OwnerDrawButton: {
        auto* button = new BitmapButton(Q(c.text), widget_);
        button->setAutoDefault(false);
        button->setDefault(c.kind == ControlKind::DefaultPushButton);
        w = button;
        break;
      }
      case ControlKind::AutoRadioButton: {
        auto* radio = new QRadioButton(Q(c.text), widget_);
        radio->setStyle(DialogStyle::Instance());
        if (!radioGroup || (c.styles & style::kGroup)) radioGroup = new QButtonGroup(widget_);
        radioGroup->addButton(radio);
        w = radio;
        break;
      }
      case ControlKind::AutoCheckBox:
        w = new QCheckBox(Q(c.text), widget_);
        w->setStyle(DialogStyle::Instance());
        break;
      case ControlKind::Static: {
        QLabel* label = MakeLabel(c, widget_);
        if (c.text.find('&') != std::string::npos) {
          label->setTextFormat(Qt::AutoText);
          pendingBuddy = label;
        }
        w = label;
        break;
      }
      case ControlKind::IconStatic: {
        auto* label = new QLabel(widget_);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = label;
        break;
      }
      case ControlKind::Edit: {
        auto* edit = new QLineEdit(widget_);
        edit->setFrame((c.styles & style::kBorder) != 0);
        w = edit;
        break;
      }
      case ControlKind::RichEdit: {
        auto* pane = new RichTextPane(widget_);
        // A pane without a border is sized for its lines alone.
        pane->document()->setDocumentMargin((c.styles & style::kBorder) ? kPaneMargin : 0);
        pane->setFrameShape((c.styles & style::kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
        pane->setVerticalScrollBarPolicy(
            (c.styles & style::kDisableNoScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        w = pane;
        break;
      }
      case ControlKind::ListBox: {
        auto* list = new QListWidget(widget_);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setHorizontalScrollBarPolicy((c.styles & style::kHScroll) ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
        list->setItemDelegate(new CheckListDelegate(list));
        list->setStyle(DialogStyle::Instance());
        w = list;
        break;
      }
      case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(widget_);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        w = bar;
        break;
      }
    }
    w->setEnabled((c.styles & style::kDisabled) == 0);
    w->setFocusPolicy((c.styles & style::kTabStop) || IsButtonKind(c.kind) ||
                              c.kind == ControlKind::Edit || c.kind == ControlKind::ListBox ||
                              c.kind == ControlKind::RichEdit
                          ? Qt::StrongFocus
                          : Qt::NoFocus);
    // A label with a mnemonic hands the focus to the control after it.
    if (pendingBuddy && w != pendingBuddy) {
      pendingBuddy->setBuddy(w);
      pendingBuddy = nullptr;
    }
    if (IsButtonKind(c.kind) && c.id != kStaticId) {
      const int id = c.id;
      QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked,
                       [this, id] { owner_.DispatchCommand(id); });
    }
    built_.push_back(w);
    if (c.id != kStaticId) {
      controls_[c.id] = w;
      fonts_[c.id] = tmpl_.font;
    }
  }
  // Group boxes are frames behind the controls they surround.
  for (QWidget* box : groupBoxes) box->lower();
  Place();
}

QRect QtDialogWindow::ToPixels(const Rect& du) const {
  auto x = [this](int v) { return static_cast<int>(std::lround(v * base_.x * stretchX_ / 4.0)); };
  auto y = [this](int v) { return static_cast<int>(std::lround(v * base_.y * stretchY_ / 8.0)); };
  return QRect(QPoint(x(du.left), y(du.top)), QPoint(x(du.right) - 1, y(du.bottom) - 1));
}

void QtDialogWindow::NameUnlabelledControls() {
  for (std::size_t i = 1; i < tmpl_.controls.size(); ++i) {
    const ControlTemplate& c = tmpl_.controls[i];
    const ControlTemplate& before = tmpl_.controls[i - 1];
    const bool textless = c.kind == ControlKind::ListBox || c.kind == ControlKind::RichEdit ||
                          c.kind == ControlKind::Edit;
    const bool names = before.kind == ControlKind::Static || before.kind == ControlKind::GroupBox;
    if (textless && names && !before.text.empty()) {
      built_[i]->setAccessibleName(NameFromLabel(before.text));
    }
  }
}

QSize QtDialogWindow::LayoutSize() const {
  return ToPixels(Rect{0, 0, tmpl_.width, tmpl_.height}).size();
}

void QtDialogWindow::Place() {
  const QSize size = LayoutSize();
  if (content_ != widget_) {
    content_->setFixedSize(size);
  } else if (!resizable_) {
    widget_->setFixedSize(size);
  } else {
    widget_->setMinimumSize(size);
    widget_->resize(size + extra_);
  }
  PlaceControls();
}

void QtDialogWindow::PlaceControls() {
  const QSize size = LayoutSize();
  const QSize extra = content_ == widget_ ? extra_ : QSize(0, 0);
  // A control that reaches past the dialog's edge (the failure prompt's
  // text does) ends at the edge, where the window would cut it anyway.
  const QRect client(QPoint(0, 0), size);
  for (std::size_t i = 0; i < tmpl_.controls.size(); ++i) {
    QRect rect = ToPixels(tmpl_.controls[i].DialogUnitRect()).intersected(client);
    const Growth growth = tmpl_.GrowthOf(tmpl_.controls[i].id);
    rect.translate(static_cast<int>(std::lround(growth.moveX * extra.width())),
                   static_cast<int>(std::lround(growth.moveY * extra.height())));
    rect.setWidth(rect.width() + static_cast<int>(std::lround(growth.growX * extra.width())));
    rect.setHeight(rect.height() + static_cast<int>(std::lround(growth.growY * extra.height())));
    built_[i]->setGeometry(rect);
  }
  WidenToText();
  // A shortened text is shortened again for its label's new width.
  for (QWidget* w : built_) {
    auto* label = qobject_cast<QLabel*>(w);
    if (label && label->property(kFullText).isValid()) {
      SetLabelText(label, label->property(kFullText).toString());
    }
  }
}

// What each text control lacks, as the factor by which the layout must
// grow across and down to give it: the text's advance and height in the
// control's font, plus what the style puts round a mark or a button face.
void QtDialogWindow::MeasureShortfall(double* across, double* down) const {
  *across = 1.0;
  *down = 1.0;
  auto need = [&](QWidget* w, int width, int height) {
    if (w->width() > 0) *across = std::max(*across, static_cast<double>(width) / w->width());
    if (w->height() > 0) *down = std::max(*down, static_cast<double>(height) / w->height());
  };
  for (std::size_t i = 0; i < tmpl_.controls.size(); ++i) {
    QWidget* w = built_[i];
    const QFontMetrics metrics(w->font());
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().isEmpty() || !label->pixmap().isNull()) continue;
      need(w, label->sizeHint().width(), metrics.height());
    } else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
      // The mark, the gap, the text: where the style starts the text.
      const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
      QStyleOptionButton option;
      option.initFrom(w);
      const QRect text = w->style()->subElementRect(
          radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, w);
      const int mark = w->style()->pixelMetric(
          radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, &option, w);
      need(w,
           text.left() +
               metrics.horizontalAdvance(WithoutMnemonic(static_cast<QAbstractButton*>(w)->text())),
           std::max(metrics.height(), mark));
    } else if (auto* button = dynamic_cast<BitmapButton*>(w)) {
      // A button whose text names its bitmaps shows a picture, not text.
      const std::string text = button->text().toStdString();
      if (button->HasBitmaps() || text.empty() || Resources::FindBitmap(text + "U")) continue;
      QStyleOptionButton option;
      option.initFrom(button);
      const QRect inner =
          button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
      need(w,
           metrics.horizontalAdvance(WithoutMnemonic(button->text())) + margin +
               (w->width() - inner.width()),
           metrics.height() + (w->height() - inner.height()));
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      if (!box->title().isEmpty()) need(w, box->minimumSizeHint().width(), 0);
    } else if (auto* pane = dynamic_cast<RichTextPane*>(w)) {
      // A borderless pane is sized for its lines: it grows across (up to a
      // limit) until they fit its height, else down.
      if (pane->frameShape() != QFrame::NoFrame || pane->Text().isEmpty()) continue;
      const int room = w->height() - 2 * pane->frameWidth();
      double widen = 1.0;
      while (widen <= kPaneMaxWiden &&
             PaneTextHeight(pane, PaneViewportWidth(pane, static_cast<int>(w->width() * widen))) >
                 room) {
        widen += kPaneWidenStep;
      }
      if (widen <= kPaneMaxWiden) {
        *across = std::max(*across, widen);
      } else {
        need(w, 0,
             PaneTextHeight(pane, PaneViewportWidth(pane, w->width())) + 2 * pane->frameWidth());
      }
    }
  }
}

void QtDialogWindow::FitLayout() {
  if (fitted_) return;
  fitted_ = true;
  for (int round = 0; round < kFitRounds; ++round) {
    double across = 1.0, down = 1.0;
    MeasureShortfall(&across, &down);
    if (across <= 1.0 && down <= 1.0) break;
    stretchX_ *= across;
    stretchY_ *= down;
    Place();
  }
  FitToScreen();
  if (wantedSize_ && resizable_ && content_ == widget_) ApplyClientSize(*wantedSize_);
  wantedSize_.reset();
}

void QtDialogWindow::ApplyClientSize(QSize size) {
  QSize most = size;
  if (QScreen* screen = widget_->screen() ? widget_->screen() : QGuiApplication::primaryScreen()) {
    most = screen->availableGeometry().size() - QSize(kFrameAllowanceX, kFrameAllowanceY);
  }
  const QSize layout = LayoutSize();
  extra_ = (size.boundedTo(most) - layout).expandedTo(QSize(0, 0));
  widget_->resize(layout + extra_);
  PlaceControls();
}

void QtDialogWindow::OnResized() {
  if (!fitted_ || content_ != widget_) return;
  const QSize extra = (widget_->size() - LayoutSize()).expandedTo(QSize(0, 0));
  if (extra == extra_) return;
  extra_ = extra;
  PlaceControls();
}

Size QtDialogWindow::ClientSize() const { return Size{widget_->width(), widget_->height()}; }

Size QtDialogWindow::MinimumClientSize() const {
  const QSize size = widget_->minimumSize();
  return Size{size.width(), size.height()};
}

void QtDialogWindow::SetClientSize(Size size) {
  if (!resizable_) return;
  const QSize wanted(size.width, size.height);
  if (!fitted_) {
    wantedSize_ = wanted;
  } else if (content_ == widget_) {
    ApplyClientSize(wanted);
  }
}

// A window larger than the screen's free area keeps its size where it
// fits and scrolls its controls: shrinking the texts would clip them again.
void QtDialogWindow::FitToScreen() {
  QScreen* screen = widget_->screen() ? widget_->screen() : QGuiApplication::primaryScreen();
  if (!screen || scroll_) return;
  const QSize room = screen->availableGeometry().size() - QSize(kFrameAllowanceX, kFrameAllowanceY);
  const QSize client = widget_->size();
  if (client.width() <= room.width() && client.height() <= room.height()) return;
  content_ = new QWidget;
  content_->setFixedSize(client);
  for (QWidget* w : built_) {
    const bool hidden = w->isHidden();
    const QRect geometry = w->geometry();
    w->setParent(content_);
    w->setGeometry(geometry);
    if (!hidden) w->show();
  }
  scroll_ = new QScrollArea(widget_);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidget(content_);
  const int bar = widget_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget_);
  QSize size = client;
  if (size.height() > room.height()) size = QSize(size.width() + bar, room.height());
  if (size.width() > room.width())
    size = QSize(room.width(), std::min(size.height() + bar, room.height()));
  widget_->setFixedSize(size);
  scroll_->setGeometry(0, 0, size.width(), size.height());
  widget_->SetClientArea(content_);
}

// Qt's marks and the mapped fonts are a little wider than the platform's,
// so a radio button, check box or label whose text does not fit grows to
// the right into free space (never over a neighbour on its row, never out
// of the dialog). Position and height stay those of the template.
void QtDialogWindow::WidenToText() {
  for (std::size_t i = 0; i < tmpl_.controls.size(); ++i) {
    const ControlTemplate& c = tmpl_.controls[i];
    QWidget* w = built_[i];
    if (!MayWiden(c) || w->sizeHint().width() <= w->width()) continue;
    int limit = content_->width() - kWidenGap;
    for (std::size_t j = 0; j < tmpl_.controls.size(); ++j) {
      QWidget* other = built_[j];
      if (j == i || tmpl_.controls[j].kind == ControlKind::GroupBox) continue;
      const bool sameRow =
          other->y() < w->y() + w->height() && w->y() < other->y() + other->height();
      if (sameRow && other->x() > w->x()) limit = std::min(limit, other->x() - kWidenGap);
    }
    // A group box the control sits in is a limit as well.
    for (std::size_t j = 0; j < tmpl_.controls.size(); ++j) {
      QWidget* box = built_[j];
      if (tmpl_.controls[j].kind == ControlKind::GroupBox &&
          box->geometry().contains(w->geometry())) {
        limit = std::min(limit, box->x() + box->width() - kWidenGap);
      }
    }
    const int width = std::max(w->width(), std::min(w->sizeHint().width(), limit - w->x()));
    w->resize(width, w->height());
  }
}

QWidget* QtDialogWindow::ControlWidget(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

QListWidget* QtDialogWindow::List(int id) const {
  return qobject_cast<QListWidget*>(ControlWidget(id));
}
QProgressBar* QtDialogWindow::ProgressBar(int id) const {
  return qobject_cast<QProgressBar*>(ControlWidget(id));
}
RichTextPane* QtDialogWindow::Pane(int id) const {
  return dynamic_cast<RichTextPane*>(ControlWidget(id));
}

void QtDialogWindow::Show() {
  FitLayout();
  widget_->show();
}

int QtDialogWindow::RunModal() {
  // EndDialog from OnInitDialog ends the dialog before it is shown.
  if (ended_) return result_;
  running_ = true;
  FitLayout();
  widget_->exec();
  running_ = false;
  if (!ended_) {
    ended_ = true;
    result_ = kIdCancel;
  }
  return result_;
}

void QtDialogWindow::End(int result) {
  if (ended_) return;
  ended_ = true;
  result_ = result;
  widget_->done(result);
}

void QtDialogWindow::FocusFirstTabStop() {
  for (const ControlTemplate& c : tmpl_.controls) {
    QWidget* w = ControlWidget(c.id);
    if (w && (c.styles & style::kTabStop) && w->isEnabled()) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void QtDialogWindow::SetEnabled(int id, bool enabled) {
  if (QWidget* w = ControlWidget(id)) w->setEnabled(enabled);
}
bool QtDialogWindow::IsEnabled(int id) const {
  QWidget* w = ControlWidget(id);
  return w && w->isEnabled();
}

void QtDialogWindow::SetText(int id, const std::string& text) {
  QWidget* w = ControlWidget(id);
  if (auto* pane = dynamic_cast<RichTextPane*>(w)) {
    pane->SetText(Q(text));
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    SetLabelText(label, Q(text));
    // A longer text in a window already laid out takes the free room
    // beside its label (the connection kind after the proxy is switched on).
    if (fitted_) {
      WidenToText();
      if (label->property(kFullText).isValid()) SetLabelText(label, Q(text));
    }
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(Q(text));
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(Q(text));
  } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
    box->setTitle(Q(text));
  }
}

std::string QtDialogWindow::Text(int id) const {
  QWidget* w = ControlWidget(id);
  QString text;
  if (auto* pane = dynamic_cast<RichTextPane*>(w)) {
    text = pane->Text();
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    const QVariant full = label->property(kFullText);
    text = full.isValid() ? full.toString() : label->text();
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    text = button->text();
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    text = edit->text();
  } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
    text = box->title();
  }
  return text.toStdString();
}

void QtDialogWindow::SetFocus(int id) {
  if (QWidget* w = ControlWidget(id)) w->setFocus(Qt::OtherFocusReason);
}

int QtDialogWindow::FocusId() const {
  QWidget* focused = QApplication::focusWidget();
  for (const auto& [id, w] : controls_) {
    if (w == focused) return id;
  }
  return 0;
}

void QtDialogWindow::SetFont(int id, const FontSpec& font) {
  QWidget* w = ControlWidget(id);
  if (!w) return;
  fonts_[id] = font;
  w->setFont(ToQFont(font));
  if (List(id)) ListSetRowHeight(id, ListRowHeight(id));
  if (auto* label = qobject_cast<QLabel*>(w)) SetLabelText(label, Q(Text(id)));
}

FontSpec QtDialogWindow::Font(int id) const {
  auto it = fonts_.find(id);
  return it == fonts_.end() ? FontSpec{} : it->second;
}

Rect QtDialogWindow::ControlRect(int id) const {
  QWidget* w = ControlWidget(id);
  if (!w) return {};
  const QRect g = w->geometry();
  return Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

int QtDialogWindow::TextWidth(int id, const std::string& text) const {
  QWidget* w = ControlWidget(id);
  return w ? QFontMetrics(w->font()).horizontalAdvance(Q(text)) : 0;
}

// Without visual styles a pane or list takes the classic sunken frame.
// The host switches them off only in its dark look, where it colours the
// controls itself; here the whole window takes the dark palette then, so
// labels, marks, buttons and panes are one dark look together.
void QtDialogWindow::SetVisualStyles(int id, bool on) {
  auto* frame = qobject_cast<QFrame*>(ControlWidget(id));
  const ControlTemplate* c = tmpl_.Find(id);
  // A control without a border has no frame to change.
  if (!frame || !c || (c->styles & style::kBorder) == 0) return;
  frame->setFrameStyle(on ? QFrame::StyledPanel : (QFrame::Panel | QFrame::Sunken));
}

void QtDialogWindow::SetDarkLook(bool dark) {
  if (dark != IsDark(widget_->palette())) widget_->setPalette(dark ? DarkPalette() : QPalette());
}

void QtDialogWindow::SetBackgroundColor(int id, Rgb color) {
  QWidget* w = ControlWidget(id);
  if (!w) return;
  QPalette palette = w->palette();
  palette.setColor(QPalette::Base, QColor::fromRgb(color));
  w->setPalette(palette);
}

void QtDialogWindow::SetIcon(int id, StockIcon icon, int resourceId) {
  auto* label = qobject_cast<QLabel*>(ControlWidget(id));
  if (!label) return;
  QPixmap pixmap;
  switch (icon) {
    case StockIcon::Information:
      pixmap = label->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kIconSize);
      break;
    case StockIcon::Warning:
      pixmap = label->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIconSize);
      break;
    case StockIcon::ModuleIcon:
      if (const Image* image = Resources::FindIcon(resourceId)) {
        pixmap = QPixmap::fromImage(ToQImage(*image));
      }
      break;
    case StockIcon::None:
      break;
  }
  label->setPixmap(pixmap);
}

void QtDialogWindow::SetAccessibleName(int id, const std::string& name) {
  if (QWidget* w = ControlWidget(id)) w->setAccessibleName(Q(name));
}

void QtDialogWindow::SetChecked(int id, bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(ControlWidget(id))) {
    button->setChecked(checked);
  }
}
bool QtDialogWindow::IsChecked(int id) const {
  auto* button = qobject_cast<QAbstractButton*>(ControlWidget(id));
  return button && button->isChecked();
}

bool QtDialogWindow::SetButtonBitmaps(int id, const std::array<std::string, 4>& names) {
  auto* button = dynamic_cast<BitmapButton*>(ControlWidget(id));
  if (!button) return false;
  std::array<QImage, 4> images;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Image* image = Resources::FindBitmap(names[i]);
    if (!image) return false;
    images[i] = ToQImage(*image);
  }
  button->SetBitmaps(images);
  return true;
}

int QtDialogWindow::ListAddString(int id, const std::string& text) {
  QListWidget* list = List(id);
  if (!list) return -1;
  auto* item = new QListWidgetItem(Q(text), list);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  item->setSizeHint(QSize(-1, ListRowHeight(id)));
  return list->count() - 1;
}
int QtDialogWindow::ListCount(int id) const {
  QListWidget* list = List(id);
  return list ? list->count() : 0;
}
std::string QtDialogWindow::ListText(int id, int row) const {
  QListWidget* list = List(id);
  QListWidgetItem* item = list ? list->item(row) : nullptr;
  return item ? item->text().toStdString() : std::string();
}
void QtDialogWindow::ListReset(int id) {
  if (QListWidget* list = List(id)) list->clear();
}
void QtDialogWindow::ListSetCheck(int id, int row, int state) {
  QListWidget* list = List(id);
  if (QListWidgetItem* item = list ? list->item(row) : nullptr) {
    item->setCheckState(state == 1 ? Qt::Checked : Qt::Unchecked);
  }
}
int QtDialogWindow::ListCheck(int id, int row) const {
  QListWidget* list = List(id);
  QListWidgetItem* item = list ? list->item(row) : nullptr;
  return item && item->checkState() == Qt::Checked ? 1 : 0;
}
// A disabled row loses the user-checkable flag as well, so neither a click
// nor the space bar can tick it; the program still can.
void QtDialogWindow::ListEnableRow(int id, int row, bool enabled) {
  QListWidget* list = List(id);
  if (QListWidgetItem* item = list ? list->item(row) : nullptr) {
    item->setFlags(enabled ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable)
                           : Qt::ItemFlags());
  }
}
bool QtDialogWindow::ListIsRowEnabled(int id, int row) const {
  QListWidget* list = List(id);
  QListWidgetItem* item = list ? list->item(row) : nullptr;
  return item && (item->flags() & Qt::ItemIsEnabled);
}
int QtDialogWindow::ListRowHeight(int id) const {
  auto it = rowHeights_.find(id);
  if (it != rowHeights_.end()) return it->second;
  QWidget* w = ControlWidget(id);
  return w ? QFontMetrics(w->font()).height() + kRowPadding : 0;
}
void QtDialogWindow::ListSetRowHeight(int id, int height) {
  QListWidget* list = List(id);
  if (!list) return;
  rowHeights_[id] = height;
  for (int row = 0; row < list->count(); ++row) list->item(row)->setSizeHint(QSize(-1, height));
}

void QtDialogWindow::ProgressSetRange(int id, int low, int high) {
  if (QProgressBar* bar = ProgressBar(id)) bar->setRange(low, high);
}
void QtDialogWindow::ProgressRange(int id, int* low, int* high) const {
  if (QProgressBar* bar = ProgressBar(id)) {
    *low = bar->minimum();
    *high = bar->maximum();
  }
}
void QtDialogWindow::ProgressSetPos(int id, int position) {
  if (QProgressBar* bar = ProgressBar(id)) bar->setValue(position);
}
int QtDialogWindow::ProgressPos(int id) const {
  QProgressBar* bar = ProgressBar(id);
  return bar ? bar->value() : 0;
}

void QtDialogWindow::RichSetAutoUrlDetect(int id, bool on) {
  if (RichTextPane* pane = Pane(id)) pane->SetAutoUrlDetect(on);
}
void QtDialogWindow::RichSetLinkEvents(int id, bool on) {
  RichTextPane* pane = Pane(id);
  if (!pane) return;
  if (!on) {
    pane->SetLinkHandler(nullptr);
    return;
  }
  pane->SetLinkHandler([this, id](MouseMessage message, CharRange range) {
    owner_.DispatchLink(LinkEvent{id, message, range});
  });
}
CharRange QtDialogWindow::RichSelection(int id) const {
  RichTextPane* pane = Pane(id);
  if (!pane) return {};
  const QTextCursor cursor = pane->textCursor();
  return CharRange{cursor.selectionStart(), cursor.selectionEnd()};
}
void QtDialogWindow::RichSetSelection(int id, CharRange range) {
  RichTextPane* pane = Pane(id);
  if (!pane) return;
  const long length = pane->Text().size();
  if (range.min == 0 && range.max == -1) range.max = length;
  auto clamp = [length](long v) { return v < 0 ? 0 : (v > length ? length : v); };
  QTextCursor cursor(pane->document());
  cursor.setPosition(static_cast<int>(clamp(range.min)));
  cursor.setPosition(static_cast<int>(clamp(range.max)), QTextCursor::KeepAnchor);
  pane->setTextCursor(cursor);
}
std::string QtDialogWindow::RichSelectedText(int id) const {
  RichTextPane* pane = Pane(id);
  if (!pane) return {};
  QString text = pane->textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text.toStdString();
}

// Qt grabs the mouse for the widget that took the press until the release,
// which is all the dialog's capture is used for; the flag tells the dialog.
void QtDialogWindow::SetCapture() { capture_ = true; }
void QtDialogWindow::ReleaseCapture() { capture_ = false; }

}  // namespace devidu::ui::qt
