/*
 * Builds a fixed window of six step rows and turns the progress calls of the milling computation
 * into marks, a bold label and a bar value. The running step is remembered only as the label with
 * the bold font: SetStep puts it there and BlinkStep searches for it. SetProgress also drives the
 * blinking, so the mark blinks only as long as the computation keeps reporting.
 */
#include "platiq/cam/ui/vektor_anzeige.h"

#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platiq/model/view_state.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

namespace plq {

namespace {

// The 7 x 7 marks: a filled dot for a finished step, a hollow one for a step
// not yet begun, a red dot for the running step.
QPixmap Mark(QColor fill, QColor rim)
{
    QPixmap p(7, 7);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(rim);
    g.setBrush(fill);
    // The half-pixel inset keeps the one-pixel rim inside the pixmap: the outline runs from 0.5 to
    // 6.5, so the pen covers 0 to 7.
    g.drawEllipse(QRectF(0.5, 0.5, 6, 6));
    return p;
}

struct StepText {
    const char* De;
    const char* En;
};
const StepText Steps[6] = {
    {"Erstelle Segmente", "Create segments"},       {"Berechne Vektoren", "Calculate vectors"},
    {"Erstelle Vektorliste", "Create vector list"}, {"Erstelle Umrisse", "Create outlines"},
    {"Optimiere Umrisse", "Optimize outlines"},     {"Sortiere Umrisse", "Sort outlines"},
};

}  // namespace

TF_VAnzeige::TF_VAnzeige(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_VAnzeige"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    const bool german = G.Language != 1 && G.Language != 2;
    // The French interface shows the English texts here.
    setWindowTitle(german ? QStringLiteral("Umrisserstellung") : QStringLiteral("Isolation outlines"));
    setFixedSize(256, 153);
    Voll = Mark(QColor(0, 128, 0), QColor(0, 96, 0));
    Leer = Mark(Qt::white, QColor(128, 128, 128));
    Aktiv = Mark(QColor(255, 0, 0), QColor(160, 0, 0));
    for (int i = 0; i < 6; ++i) {
        Images[size_t(i)] = new QLabel(this);
        Images[size_t(i)]->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        Images[size_t(i)]->setGeometry(12, 13 + 16 * i, 7, 7);
        Labels[size_t(i)] = new QLabel(QString::fromUtf8(german ? Steps[i].De : Steps[i].En), this);
        Labels[size_t(i)]->setObjectName(QStringLiteral("L_F%1").arg(i + 1));
        // Label and mark share a middle line: in row 0 the label covers y 8 to 24 and the mark 13
        // to 20, both centred near 16.
        Labels[size_t(i)]->setGeometry(26, 10 - 2 + 16 * i, 220, 16);
        // The mark reads as the step it marks.
        Labels[size_t(i)]->setBuddy(Images[size_t(i)]);
    }
    Anzeige = new QProgressBar(this);
    Anzeige->setObjectName(QStringLiteral("Anzeige"));
    Anzeige->setGeometry(15, 122, 225, 16);
    Anzeige->setTextVisible(false);
    Anzeige->setAccessibleName(windowTitle());
    // Needs the three pixmaps and all image labels, so it comes after the loop.
    ResetSteps();
    pf::ui::NameControls(this);
}

void TF_VAnzeige::Show(int image, int mark)
{
    Marks[size_t(image)] = mark;
    // A mark other than 1 or 2 shows Aktiv. The index counts from 0 and is not checked here.
    Images[size_t(image)]->setPixmap(mark == 1 ? Voll : mark == 2 ? Leer : Aktiv);
}

void TF_VAnzeige::PaintNow()
{
    if (isVisible())
        repaint();
}

void TF_VAnzeige::ResetSteps()
{
    // Resets the marks only; a bold label stays bold until the next SetStep.
    for (int i = 0; i < 6; ++i)
        Show(i, 2);
}

void TF_VAnzeige::SetStep(int step)
{
    // Steps count from 1. A number outside 1 to 6 leaves the display as it was.
    if (step < 1 || step > 6)
        return;
    // Clearing every label first leaves exactly one bold label, which BlinkStep relies on.
    for (QLabel* l : Labels) {
        QFont f = l->font();
        f.setBold(false);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: black"));
    }
    QFont bold = Labels[size_t(step - 1)]->font();
    bold.setBold(true);
    Labels[size_t(step - 1)]->setFont(bold);
    if (step == 1) {
        Images[0]->setVisible(true);
        Show(0, 3);
    } else {
        // Step 4 marks Images[2] as done and Images[3] as running. Only the direct predecessor is
        // marked done, so steps are expected in sequence. It is also made visible again, because
        // blinking may have left it hidden.
        Show(step - 2, 1);
        Images[size_t(step - 2)]->setVisible(true);
        // Its visibility is the blinking's.
        Show(step - 1, 3);
    }
    PaintNow();
    // The new step gets a full 500 ms before its first blink.
    blinkClock_.start();
}

void TF_VAnzeige::SetBar(int maximum, int position)
{
    // A maximum of 0 or less gives the range 0 to 0, which QProgressBar shows as a busy indicator.
    Anzeige->setRange(0, std::max(0, maximum));
    Anzeige->setValue(position);
}

void TF_VAnzeige::SetProgress(int position)
{
    // Limits repainting to advances of more than a hundredth: with a maximum of 1000 the bar moves
    // from 11 on. Below 100 the quotient is 0 and any advance counts. A step backwards is ignored.
    if (position - Anzeige->value() > Anzeige->maximum() / 100) {
        Anzeige->setValue(position);
        if (isVisible())
            Anzeige->repaint();
    }
    if (!blinkClock_.isValid() || blinkClock_.elapsed() > 500)
        BlinkStep();
}

void TF_VAnzeige::BlinkStep()
{
    int running = -1;
    for (int i = 5; i >= 0 && running < 0; --i)
        if (Labels[size_t(i)]->font().bold())
            running = i;
    if (running < 0)
        return;
    // blink_ holds the visibility to apply next; it starts as false, so the very first blink hides
    // the mark.
    Images[size_t(running)]->setVisible(blink_);
    if (isVisible())
        Images[size_t(running)]->repaint();
    blink_ = !blink_;
    blinkClock_.start();
}

void TF_VAnzeige::Update() { PaintNow(); }

QString TF_VAnzeige::Caption() const { return windowTitle(); }

void TF_VAnzeige::SetCaption(const QString& caption) { setWindowTitle(caption); }

void TF_VAnzeige::ShowWindow(bool on)
{
    if (on) {
        if (parentWidget()) {
            const QRect p = parentWidget()->frameGeometry();
            // Centres on the parent: rect().center() is (127, 76) here, so a parent centre of
            // (500, 400) puts the corner at (373, 324).
            move(p.center() - rect().center());
        }
        show();
        PaintNow();
    } else {
        hide();
    }
}

void TF_VAnzeige::closeEvent(QCloseEvent* event) { event->ignore(); }

void TF_VAnzeige::reject()
{
    // Escape does not close it either.
}

}  // namespace plq
