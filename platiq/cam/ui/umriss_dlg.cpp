/*
 * Collects the settings for isolation milling and turns them into an ordered list of jobs.
 * UpdateOptions() passes the control states to MillingAvailability(), keeps the answer in
 * availability_, greys out what is not possible and then calls BuildJobList(). Handlers that
 * affect only the jobs call BuildJobList() directly and rely on the availability stored last. Each
 * rebuild starts from an empty list, so an order arranged by dragging lasts only until the next
 * one. Options() is the single place where the controls are read, both for the list and for
 * SaveSettings(), and Jobs() returns the entries in their displayed order.
 */
#include "platiq/cam/ui/umriss_dlg.h"

#include "platform/ini_file.h"
#include "platiq/cam/ui/named.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platiq/editor/color_schemes.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/view_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace plq {

namespace {

// The step follows the number of decimals: one decimal gives steps of 0.1, anything else steps of
// 0.01. No value is set here; the constructor fills the fields from the stored settings.
TPlqSpinEdit* LengthField(QWidget* parent, const char* name, float max, int decimals)
{
    auto* e = Named(new TPlqSpinEdit(parent), name);
    e->SetMin(0);
    e->SetMax(max);
    e->SetStep(decimals == 1 ? 0.1f : 0.01f);
    e->SetNachkommaStellen(decimals);
    e->SetMitEinheit(true);
    return e;
}

QLabel* Swatch(QWidget* parent, const char* name)
{
    auto* s = Named(new QLabel(parent), name);
    s->setFixedSize(16, 16);
    s->setFrameShape(QFrame::Box);
    return s;
}

// A plain swatch shows the colour as a solid area; a hatched one shows it as diagonal lines on
// white and stands for a layer without output.
void Fill(QLabel* swatch, TColor colour, bool hatched)
{
    QPixmap p(swatch->size());
    p.fill(hatched ? Qt::white : ColorToQColor(colour));
    if (hatched) {
        QPainter g(&p);
        g.setPen(ColorToQColor(colour));
        // The lines rise to the right, so they have to start one height left of the edge to reach
        // the upper left corner too. For a 16 by 16 swatch k runs from -16 to 12 in steps of 4,
        // which gives eight lines.
        for (int k = -p.height(); k < p.width(); k += 4)
            g.drawLine(k, p.height(), k + p.height(), 0);
    }
    swatch->setPixmap(p);
}

QIcon LayerIcon(TColor colour)
{
    QPixmap p(12, 12);
    p.fill(ColorToQColor(colour));
    return QIcon(p);
}

// The filled background makes the note opaque. It is laid over the same grid cells as the controls
// of its group and covers them while it is visible.
QLabel* Note(QWidget* parent, const char* name, const QString& text)
{
    auto* n = Named(new QLabel(text, parent), name);
    n->setAlignment(Qt::AlignCenter);
    n->setFrameShape(QFrame::StyledPanel);
    n->setAutoFillBackground(true);
    return n;
}

}  // namespace

// --- TPassImage ---

TPassImage::TPassImage(int index, QWidget* parent) : QLabel(parent)
{
    // Object names count from 1 while the index counts from 0, so index 0 becomes IM_Passbohrung1.
    setObjectName(QStringLiteral("IM_Passbohrung%1").arg(index + 1));
    setFixedSize(16, 16);
    Draw(false);
}

// Repaints with the current hover state, so that a click does not remove the frame under the
// mouse. OnMouseDown is not called, so the constructor can restore stored holes without rebuilding
// the job list.
void TPassImage::SetTag(int tag)
{
    Tag = tag;
    Draw(hover_);
}

void TPassImage::Draw(bool hover)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Image 1 of the list: a drilled hole with its cross; image 0: an empty ring.
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(Tag ? QBrush(Qt::black) : QBrush(Qt::white));
    g.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    if (Tag) {
        g.setPen(QPen(Qt::white, 1));
        g.drawLine(QPointF(8, 5), QPointF(8, 11));
        g.drawLine(QPointF(5, 8), QPointF(11, 8));
    }
    g.setRenderHint(QPainter::Antialiasing, false);
    // Without clearing the brush the frame would be filled and would paint over the hole.
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(hover ? Qt::black : Qt::white, 2));
    g.drawRect(QRect(2, 2, 13, 13));
    setPixmap(p);
}

// The image does not change its own tag; it only reports a left click, and the handler decides
// what happens. Without a handler the click has no effect.
void TPassImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnMouseDown)
        OnMouseDown(*this);
}

void TPassImage::enterEvent(QEnterEvent*)
{
    // Remembered as well as drawn, because SetTag() needs it when it repaints between entering and
    // leaving.
    hover_ = true;
    Draw(true);
}

void TPassImage::leaveEvent(QEvent*)
{
    hover_ = false;
    Draw(false);
}

// --- TUmrissDlg ---

TUmrissDlg::TUmrissDlg(const pf::IniFile* ini, QWidget* parent) : QDialog(parent)
{
    // The order in this constructor matters: create the widgets with German captions, let
    // Translate() fill the combo boxes, restore the stored values, and only then connect the
    // signals. Connecting earlier would run the handlers, and with them job list rebuilds, during
    // the setup.
    setWindowTitle(QStringLiteral("Isolationsfräsen"));

    GB_Isolation = Named(new QGroupBox(QStringLiteral("Isolationsfräsen"), this), "GB_Isolation");
    Label1 = new QLabel(QStringLiteral("Fräserbreite:"), GB_Isolation);
    SE_Breite = LengthField(GB_Isolation, "SE_Breite", 5.0f, 2);
    SH_K1 = Swatch(GB_Isolation, "SH_K1");
    SH_K2 = Swatch(GB_Isolation, "SH_K2");
    CB_K1 = Named(new QCheckBox(QStringLiteral("K1 - Oben"), GB_Isolation), "CB_K1");
    CB_K2 = Named(new QCheckBox(QStringLiteral("K2 - Unten"), GB_Isolation), "CB_K2");
    CB_K1->setChecked(true);
    CB_K2->setChecked(true);
    CB_Spiegeln_K1 = Named(new QComboBox(GB_Isolation), "CB_Spiegeln_K1");
    CB_Spiegeln_K2 = Named(new QComboBox(GB_Isolation), "CB_Spiegeln_K2");
    CB_Koernen_K1 = Named(new QCheckBox(QStringLiteral("Bohrungen ankörnen"), GB_Isolation), "CB_Koernen_K1");
    CB_Koernen_K2 = Named(new QCheckBox(QStringLiteral("Bohrungen ankörnen"), GB_Isolation), "CB_Koernen_K2");
    auto* iso = new QGridLayout(GB_Isolation);
    iso->addWidget(Label1, 0, 0, 1, 2);
    iso->addWidget(SE_Breite, 0, 2);
    iso->addWidget(SH_K1, 1, 0);
    iso->addWidget(CB_K1, 1, 1);
    iso->addWidget(CB_Spiegeln_K1, 1, 2);
    iso->addWidget(CB_Koernen_K1, 1, 3);
    iso->addWidget(SH_K2, 2, 0);
    iso->addWidget(CB_K2, 2, 1);
    iso->addWidget(CB_Spiegeln_K2, 2, 2);
    iso->addWidget(CB_Koernen_K2, 2, 3);

    GB_Spuren = Named(new QGroupBox(QStringLiteral("Frässpuren"), this), "GB_Spuren");
    L_Anzahl = new QLabel(QStringLiteral("Anzahl:"), GB_Spuren);
    SE_Anzahl = Named(new QSpinBox(GB_Spuren), "SE_Anzahl");
    SE_Anzahl->setRange(1, 10);
    SE_Anzahl->setValue(1);
    L_Abstand = Named(new QLabel(QStringLiteral("Überlappung"), GB_Spuren), "L_Abstand");
    SE_Overlap = Named(new QSpinBox(GB_Spuren), "SE_Overlap");
    SE_Overlap->setRange(0, 99);
    SE_Overlap->setValue(25);
    L_Prozent = new QLabel(QStringLiteral("%"), GB_Spuren);
    L_Anzahl->setBuddy(SE_Anzahl);
    L_Abstand->setBuddy(SE_Overlap);
    auto* passes = new QHBoxLayout(GB_Spuren);
    passes->addWidget(L_Anzahl);
    passes->addWidget(SE_Anzahl);
    passes->addSpacing(12);
    passes->addWidget(L_Abstand);
    passes->addWidget(SE_Overlap);
    passes->addWidget(L_Prozent);
    passes->addStretch();

    GB_Bohrungen = Named(new QGroupBox(QStringLiteral("Bohrungen"), this), "GB_Bohrungen");
    CB_Bohrungen = Named(new QComboBox(GB_Bohrungen), "CB_Bohrungen");
    RB_Bohrungen_CI = Named(new QRadioButton(QStringLiteral("Alle Bohrungen mit Fräser erstellen (CI-Befehl)"), GB_Bohrungen),
                            "RB_Bohrungen_CI");
    Label2 = new QLabel(QStringLiteral("Fräserbreite:"), GB_Bohrungen);
    SE_CI_Breite = LengthField(GB_Bohrungen, "SE_CI_Breite", 5.0f, 2);
    RB_Bohrungen_Equal = Named(new QRadioButton(QStringLiteral("Als Bohrungen (PD-Befehl)  -  alle Bohrungen mit dem "
                                                               "gleichen Werkzeug (Pen)"),
                                                GB_Bohrungen),
                               "RB_Bohrungen_Equal");
    RB_Bohrungen_Separat = Named(new QRadioButton(QStringLiteral("Als Bohrungen (PD-Befehl)  -  je Durchmesser ein neues "
                                                                 "Werkzeug (Pen)"),
                                                  GB_Bohrungen),
                                 "RB_Bohrungen_Separat");
    // The three buttons share one parent and therefore exclude each other. This choice is only
    // provisional, as the stored drill mode is applied further down.
    RB_Bohrungen_Equal->setChecked(true);
    P_KeineBohrungen = Note(GB_Bohrungen, "P_KeineBohrungen", QStringLiteral("Keine Bohrungen vorhanden"));
    auto* drills = new QGridLayout(GB_Bohrungen);
    drills->addWidget(CB_Bohrungen, 0, 0, 1, 3);
    drills->addWidget(RB_Bohrungen_CI, 1, 0, 1, 3);
    drills->addWidget(Label2, 2, 1);
    drills->addWidget(SE_CI_Breite, 2, 2);
    drills->addWidget(RB_Bohrungen_Equal, 3, 0, 1, 3);
    drills->addWidget(RB_Bohrungen_Separat, 4, 0, 1, 3);
    // Spans all five rows and three columns of the group. The note was created after the other
    // controls of the group, so it is stacked above them.
    drills->addWidget(P_KeineBohrungen, 0, 0, 5, 3);
    // Column 0 stays empty beside the width field, which indents that field below the radio button
    // it belongs to.
    drills->setColumnMinimumWidth(0, 20);

    GB_Kontur = Named(new QGroupBox(QStringLiteral("Platinenkontur fräsen"), this), "GB_Kontur");
    CB_Platinenkontur = Named(new QComboBox(GB_Kontur), "CB_Platinenkontur");
    L_Platinenkontur = Named(new QLabel(QStringLiteral("Layer U (singleline)"), GB_Kontur), "L_Platinenkontur");
    SH_Platinenkontur = Swatch(GB_Kontur, "SH_Platinenkontur");
    P_KeinePlatinenkontur = Note(GB_Kontur, "P_KeinePlatinenkontur",
                                 QStringLiteral("Keine Platinenkontur auf Layer \"U\" vorhanden"));
    auto* outline = new QGridLayout(GB_Kontur);
    outline->addWidget(CB_Platinenkontur, 0, 0, 1, 2);
    outline->addWidget(SH_Platinenkontur, 1, 0);
    outline->addWidget(L_Platinenkontur, 1, 1);
    outline->addWidget(P_KeinePlatinenkontur, 0, 0, 2, 2);

    GB_Passbohrungen = Named(new QGroupBox(QStringLiteral("Passbohrungen zum exakten Wenden der Platine"), this),
                             "GB_Passbohrungen");
    auto* sketch = new QWidget(GB_Passbohrungen);
    // Leaves a margin of 16 pixels, the size of one hole image, around the board: 16 + 88 + 16 =
    // 120 and 16 + 52 + 16 = 84.
    sketch->setFixedSize(120, 84);
    auto* board = new QLabel(sketch);
    board->setGeometry(16, 16, 88, 52);
    board->setFrameShape(QFrame::Box);
    board->setStyleSheet(QStringLiteral("background: #5a8a4a"));
    // Top left, top middle, top right, right middle, bottom right, bottom
    // middle, bottom left, left middle.
    const QPoint at[8] = {{0, 0}, {52, 0}, {104, 0}, {104, 34}, {104, 68}, {52, 68}, {0, 68}, {0, 34}};
    // The images sit in the margin around the board. The middle positions are centred: (120 - 16)
    // / 2 = 52 across and (84 - 16) / 2 = 34 down. The index made here is also the index into
    // ReferenceHoles, so the sequence must not change.
    for (int i = 0; i < 8; ++i) {
        IM_Passbohrung[size_t(i)] = new TPassImage(i, sketch);
        IM_Passbohrung[size_t(i)]->move(at[i]);
        IM_Passbohrung[size_t(i)]->setAccessibleName(QStringLiteral("Passbohrung %1").arg(i + 1));
        // A click flips the hole, counts all eight again and rebuilds the jobs, which also
        // refreshes the zero point option. The count label is created only after this loop; that
        // works because the handler reads the member at the time of the click.
        IM_Passbohrung[size_t(i)]->OnMouseDown = [this](TPassImage& image) {
            image.SetTag(image.Tag ? 0 : 1);
            int count = 0;
            for (const TPassImage* m : IM_Passbohrung)
                count += m->Tag;
            L_Anzahl_Passbohrungen->setText(QString::number(count));
            BuildJobList();
        };
    }
    L_Passbohrungen = new QLabel(QStringLiteral("Anzahl:"), GB_Passbohrungen);
    L_Anzahl_Passbohrungen = Named(new QLabel(QStringLiteral("0"), GB_Passbohrungen), "L_Anzahl_Passbohrungen");
    L_PassAbstand = new QLabel(QStringLiteral("Abstand vom Platinenrand:"), GB_Passbohrungen);
    SE_Passbohrungen_Abstand = LengthField(GB_Passbohrungen, "SE_Passbohrungen_Abstand", 30.0f, 1);
    auto* refs = new QGridLayout(GB_Passbohrungen);
    refs->addWidget(sketch, 0, 0, 3, 1);
    refs->addWidget(L_Passbohrungen, 0, 1);
    refs->addWidget(L_Anzahl_Passbohrungen, 0, 2);
    refs->addWidget(L_PassAbstand, 1, 1, 1, 2);
    refs->addWidget(SE_Passbohrungen_Abstand, 2, 1, 1, 2);

    GB_Texte = Named(new QGroupBox(QStringLiteral("Texte"), this), "GB_Texte");
    L_Normal = new QLabel(QStringLiteral("Normal:"), GB_Texte);
    L_Markiert = new QLabel(QStringLiteral("Markierte:"), GB_Texte);
    // Radio buttons exclude each other within one parent. Each row gets its own container, so that
    // the choice for normal texts and the one for selected texts stay independent.
    auto* normal = new QWidget(GB_Texte);
    auto* selected = new QWidget(GB_Texte);
    RB_Text_Outline_Normal = Named(new QRadioButton(QStringLiteral("Outline"), normal), "RB_Text_Outline_Normal");
    RB_Text_Singleline_Normal = Named(new QRadioButton(QStringLiteral("Singleline"), normal), "RB_Text_Singleline_Normal");
    RB_Text_Outline_Markiert = Named(new QRadioButton(QStringLiteral("Outline"), selected), "RB_Text_Outline_Markiert");
    RB_Text_Singleline_Markiert =
        Named(new QRadioButton(QStringLiteral("Singleline"), selected), "RB_Text_Singleline_Markiert");
    RB_Text_Outline_Normal->setChecked(true);
    RB_Text_Outline_Markiert->setChecked(true);
    auto* nl = new QHBoxLayout(normal);
    nl->setContentsMargins(0, 0, 0, 0);
    nl->addWidget(RB_Text_Outline_Normal);
    nl->addWidget(RB_Text_Singleline_Normal);
    auto* sl = new QHBoxLayout(selected);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(RB_Text_Outline_Markiert);
    sl->addWidget(RB_Text_Singleline_Markiert);
    auto* texts = new QGridLayout(GB_Texte);
    texts->addWidget(L_Normal, 0, 0);
    texts->addWidget(normal, 0, 1);
    texts->addWidget(L_Markiert, 1, 0);
    texts->addWidget(selected, 1, 1);

    GB_Optionen = Named(new QGroupBox(QStringLiteral("Optionen"), this), "GB_Optionen");
    CB_NurMarkierte = Named(new QCheckBox(QStringLiteral("Nur markierte Elemente fräsen"), GB_Optionen), "CB_NurMarkierte");
    CB_Bohrungen_Vorschub =
        Named(new QCheckBox(QStringLiteral("Bohrungen mit minimalem Vorschub"), GB_Optionen), "CB_Bohrungen_Vorschub");
    L_Skalierung = new QLabel(QStringLiteral("Skalierung:"), GB_Optionen);
    CB_Skalierung = Named(new QComboBox(GB_Optionen), "CB_Skalierung");
    L_Skalierung->setBuddy(CB_Skalierung);
    auto* opts = new QGridLayout(GB_Optionen);
    opts->addWidget(CB_NurMarkierte, 0, 0, 1, 2);
    opts->addWidget(CB_Bohrungen_Vorschub, 1, 0, 1, 2);
    opts->addWidget(L_Skalierung, 2, 0);
    opts->addWidget(CB_Skalierung, 2, 1);

    L_Sortiere = new QLabel(QStringLiteral("Sortiere Jobs per Drag&Drop"), this);
    L_Sortiere->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LB_Jobs = Named(new QTreeWidget(this), "LB_Jobs");
    LB_Jobs->setColumnCount(3);
    LB_Jobs->setHeaderLabels({QStringLiteral("Pen"), QStringLiteral("Job"), QStringLiteral("Seite")});
    LB_Jobs->setRootIsDecorated(false);
    LB_Jobs->setColumnWidth(0, 36);
    LB_Jobs->setColumnWidth(1, 160);
    LB_Jobs->setColumnWidth(2, 80);
    LB_Jobs->setMinimumWidth(36 + 160 + 80 + 8);
    // The mouse events of an item view arrive at its viewport, so a filter on the tree itself
    // would not see the drags.
    LB_Jobs->viewport()->installEventFilter(this);
    LB_Jobs->setAccessibleName(L_Sortiere->text());
    CB_JobListe = Named(new QCheckBox(QStringLiteral("Jobliste als Textfile speichern"), this), "CB_JobListe");
    CB_GetrennteDateien = Named(new QCheckBox(QStringLiteral("Getrennte Dateien pro Job erstellen"), this), "CB_GetrennteDateien");
    CB_PassbohrungenAlsNullpunkt = Named(new QCheckBox(QStringLiteral("Passbohrungen in jede Datei schreiben (Nullpunkt)"), this),
                                         "CB_PassbohrungenAlsNullpunkt");
    Button1 = Named(new QPushButton(QStringLiteral("&OK"), this), "Button1");
    Button2 = Named(new QPushButton(QStringLiteral("&Abbrechen"), this), "Button2");
    Button1->setDefault(true);

    auto* left = new QVBoxLayout;
    left->addWidget(GB_Isolation);
    left->addWidget(GB_Spuren);
    left->addWidget(GB_Bohrungen);
    left->addWidget(GB_Kontur);
    auto* middle = new QVBoxLayout;
    middle->addWidget(GB_Passbohrungen);
    middle->addWidget(GB_Texte);
    middle->addWidget(GB_Optionen);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(L_Sortiere);
    right->addWidget(LB_Jobs, 1);
    right->addWidget(CB_JobListe);
    right->addWidget(CB_GetrennteDateien);
    right->addWidget(CB_PassbohrungenAlsNullpunkt);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(middle);
    top->addLayout(right, 1);

    // Must come before the stored values are applied: it clears the combo boxes and selects its
    // own defaults, and an index set on an empty combo box has no effect.
    Translate();

    TMillingOptions stored;
    // Without an ini file the values of a fresh TMillingOptions apply.
    if (ini)
        ReadMillingSettings(*ini, stored);
    CB_Bohrungen_Vorschub->setChecked(stored.MinimalFeed);
    CB_Skalierung->setCurrentIndex(stored.Scale);
    CB_JobListe->setChecked(stored.JobList);
    CB_GetrennteDateien->setChecked(stored.SeparateFiles);
    // Stored lengths are 10000 times the field's value, so 3000 appears as 0.30. Options()
    // multiplies by the same factor on the way back.
    SE_Breite->SetValue(float(stored.ToolWidth / 10000.0));
    SE_CI_Breite->SetValue(float(stored.CutterWidth / 10000.0));
    // Ticking one button clears the others. Unticking the checked button of an exclusive group is
    // ignored by Qt, so it is the call with true that moves the selection, whatever the order of
    // the three.
    RB_Bohrungen_CI->setChecked(stored.DrillMode == TDrillJobMode::Circles);
    RB_Bohrungen_Equal->setChecked(stored.DrillMode == TDrillJobMode::OnePen);
    RB_Bohrungen_Separat->setChecked(stored.DrillMode == TDrillJobMode::PerDiameter);
    int count = 0;
    for (size_t i = 0; i < 8; ++i) {
        // SetTag() bypasses the click handler, so the number of holes has to be counted and shown
        // here.
        IM_Passbohrung[i]->SetTag(stored.ReferenceHoles[i] ? 1 : 0);
        count += IM_Passbohrung[i]->Tag;
    }
    L_Anzahl_Passbohrungen->setText(QString::number(count));
    SE_Passbohrungen_Abstand->SetValue(float(stored.ReferenceMargin / 10000.0));

    // These three boxes influence what is possible at all, so they need the full UpdateOptions()
    // and not just a new job list.
    connect(CB_K1, &QCheckBox::toggled, this, [this] { UpdateOptions(); });
    connect(CB_K2, &QCheckBox::toggled, this, [this] { UpdateOptions(); });
    connect(CB_NurMarkierte, &QCheckBox::toggled, this, [this] { UpdateOptions(); });
    // Overlap has a meaning only between neighbouring passes, so its controls are off while the
    // number is 1.
    auto onePass = [this] {
        const bool more = SE_Anzahl->value() > 1;
        L_Abstand->setEnabled(more);
        L_Prozent->setEnabled(more);
        SE_Overlap->setEnabled(more);
    };
    connect(SE_Anzahl, &QSpinBox::valueChanged, this, onePass);
    // The number was set before the connection was made, so the initial state needs this explicit
    // call.
    onePass();
    SE_CI_Breite->OnEditChange = [this](TPlqSpinEdit*) { BuildJobList(); };
    // The cutter width counts only when the CI button is both enabled and checked. Without drill
    // output the button stays checked but is disabled, and the width field must then be off as
    // well.
    auto drillMode = [this] {
        const bool ci = RB_Bohrungen_CI->isEnabled() && RB_Bohrungen_CI->isChecked();
        SE_CI_Breite->SetEnabled(ci);
        Label2->setEnabled(ci);
        BuildJobList();
    };
    for (QRadioButton* r : {RB_Bohrungen_CI, RB_Bohrungen_Equal, RB_Bohrungen_Separat})
        connect(r, &QRadioButton::toggled, this, [drillMode](bool on) {
            // Changing the selection sends a signal from the button switched off and another from
            // the one switched on. Reacting only to the latter rebuilds the list once per change.
            if (on)
                drillMode();
        });
    // Index 0 means no output, 1 and 2 are the board sides. The buttons must be switched before
    // drillMode() runs, because it checks whether the CI button is enabled.
    connect(CB_Bohrungen, &QComboBox::currentIndexChanged, this, [this, drillMode] {
        const bool on = CB_Bohrungen->currentIndex() > 0;
        for (QRadioButton* r : {RB_Bohrungen_CI, RB_Bohrungen_Equal, RB_Bohrungen_Separat})
            r->setEnabled(on);
        drillMode();
    });
    connect(CB_Platinenkontur, &QComboBox::currentIndexChanged, this, [this] {
        const bool on = CB_Platinenkontur->currentIndex() > 0;
        L_Platinenkontur->setEnabled(on);
        // The swatch is hatched while the outline is not output. PaintSwatches() applies the same
        // rule when the whole dialog is refreshed.
        Fill(SH_Platinenkontur, G.Colors[7], !on);
        BuildJobList();
    });
    // At most one side can be centre punched, and both may be off. Unticking the other box fires
    // its handler with false, which does nothing, so the two handlers do not call each other
    // endlessly.
    connect(CB_Koernen_K1, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CB_Koernen_K2->setChecked(false);
    });
    connect(CB_Koernen_K2, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CB_Koernen_K1->setChecked(false);
    });
    // Separate files do not alter the jobs themselves, so only the dependent option is refreshed
    // and an order arranged by dragging survives.
    connect(CB_GetrennteDateien, &QCheckBox::toggled, this, [this] { UpdateZeroPointOption(); });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    // The combos start without output; their handlers set the dependent controls.
    for (QRadioButton* r : {RB_Bohrungen_CI, RB_Bohrungen_Equal, RB_Bohrungen_Separat})
        r->setEnabled(false);
    // The combo boxes were filled before their handlers were connected, so these handlers have not
    // run yet and the matching off state is set by hand.
    SE_CI_Breite->SetEnabled(false);
    Label2->setEnabled(false);
    L_Platinenkontur->setEnabled(false);
    // The fields inside the length controls take their labels' names.
    Label1->setBuddy(SE_Breite);
    Label2->setBuddy(SE_CI_Breite);
    L_PassAbstand->setBuddy(SE_Passbohrungen_Abstand);
    pf::ui::NameControls(this);
}

// Fills the combo boxes in every language, then replaces the German captions for English (1) and
// French (2). It is meant to run once, before the signals are connected: a second call would reset
// the combo selections and trigger their handlers.
void TUmrissDlg::Translate()
{
    const int l = G.Language;
    auto t = [l](const char* de, const char* en, const char* fr) { return pf::Tr3(l, de, en, fr); };
    const QStringList mirror{t("Nicht spiegeln", "No mirroring", "Aucun miroir"),
                             t("Horizontal spiegeln", "Mirror horizontal", "Miroir horizontal"),
                             t("Vertikal spiegeln", "Mirror vertical", "Miroir vertical")};
    for (QComboBox* c : {CB_Spiegeln_K1, CB_Spiegeln_K2}) {
        c->clear();
        c->addItems(mirror);
    }
    // Top starts unmirrored and bottom mirrored horizontally. The positions in the list are what
    // Options() passes on as Mirror, so the entries must keep their sequence.
    CB_Spiegeln_K1->setCurrentIndex(0);
    CB_Spiegeln_K2->setCurrentIndex(1);
    // The entry position is the side number that Options() hands on: 0 none, 1 for K1, 2 for K2.
    // The first entry added to an empty combo box becomes current, so the box starts with no
    // output.
    CB_Bohrungen->clear();
    CB_Bohrungen->addItem(t("Keine Ausgabe", "No output", "Aucun sortie"));
    CB_Bohrungen->addItem(LayerIcon(G.Colors[1]), t("Bohren auf K1", "Drill from Top (C1)", "Perçage par dessus (C1)"));
    CB_Bohrungen->addItem(LayerIcon(G.Colors[3]), t("Bohren auf K2", "Drill from Bottom (C2)", "Perçage par dessous (C2)"));
    CB_Platinenkontur->clear();
    CB_Platinenkontur->addItem(t("Keine Ausgabe", "No output", "Aucun sortie"));
    CB_Platinenkontur->addItem(LayerIcon(G.Colors[1]), t("Fräsen auf K1", "Mill from Top (C1)", "Fraisage par dessus (C1)"));
    CB_Platinenkontur->addItem(LayerIcon(G.Colors[3]),
                               t("Fräsen auf K2", "Mill from Bottom (C2)", "Fraisage par dessous (C2)"));
    const QString scale1 = l == 1 || l == 2 ? QStringLiteral("1 HPGL - unit = 0,0254 mm (1 mil)")
                                            : QStringLiteral("1 HPGL-Einheit = 0,0254 mm (1 mil)");
    const QString scale2 = l == 1 || l == 2 ? QStringLiteral("1 HPGL - unit = 0,025 mm (1/40 mm)")
                                            : QStringLiteral("1 HPGL-Einheit = 0,025 mm (1/40 mm)");
    CB_Skalierung->clear();
    CB_Skalierung->addItems({scale1, scale2});
    // Preselects the second entry; the constructor then replaces this with the stored scale.
    CB_Skalierung->setCurrentIndex(1);
    // All other languages are finished here, as the constructor has already set the German
    // captions.
    if (l != 1 && l != 2)
        return;
    setWindowTitle(t("", "Isolation milling", "Isolation fraisage"));
    // Copies the title just translated. Several captions below are copied from another control in
    // the same way, so each source has to be translated first.
    GB_Isolation->setTitle(windowTitle());
    Label1->setText(t("", "Milling width:", "Largeur fraisage:"));
    Label2->setText(Label1->text());
    CB_K1->setText(t("", "C1 - Top", "C1 - Dessus"));
    CB_K2->setText(t("", "C2 - Bottom", "C2 - Dessous"));
    CB_Koernen_K1->setText(t("", "Center punch (holes)", "Marquage centre (trous)"));
    CB_Koernen_K2->setText(CB_Koernen_K1->text());
    GB_Spuren->setTitle(t("", "Milling trails", "Rainure fraisage"));
    L_Anzahl->setText(t("", "Number:", "Nombre:"));
    L_Passbohrungen->setText(L_Anzahl->text());
    L_Abstand->setText(t("", "Overlap:", "Chevauchement:"));
    GB_Bohrungen->setTitle(t("", "Drillings", "Perçages"));
    RB_Bohrungen_CI->setText(t("", "Create all drillings with milling cutter (CI-command)",
                               "Création trous perçage cutter-fraise (Commande CI)"));
    RB_Bohrungen_Equal->setText(t("", "As drillings (PD-command) - all drillings with the same drill (pen)",
                                  "Comme perçage (Commande PD) - Perçages avec même outil (Pen)"));
    RB_Bohrungen_Separat->setText(t("", "As drillings (PD-command) - each diameter a new drill (pen)",
                                    "Comme perçage (Commande PD) - A chaque diamètre un nouv. outil (Pen)"));
    P_KeineBohrungen->setText(t("", "No drillings available", "Aucun perçages disponible"));
    GB_Kontur->setTitle(t("", "Outline milling", "Fraisage contour"));
    L_Platinenkontur->setText(t("", "Layer O (singleline)", "Couche O (simple ligne)"));
    P_KeinePlatinenkontur->setText(t("", "No outline on layer \"O\" available.", "Aucun contour disponible (couche \"O\")"));
    GB_Passbohrungen->setTitle(t("", "Reference holes (helps turn over the board excatly)",
                                 "Trous de référence (aide retournement précis)"));
    L_PassAbstand->setText(t("", "Distance from board edge:", "Distance à partir bord:"));
    GB_Texte->setTitle(t("", "Text", "Texte"));
    L_Markiert->setText(t("", "Selected:", "Sélectionné:"));
    // The English words are the same as the German ones already in place, so only French needs new
    // texts.
    if (l == 2) {
        for (QRadioButton* r : {RB_Text_Outline_Normal, RB_Text_Outline_Markiert})
            r->setText(QStringLiteral("Contour"));
        for (QRadioButton* r : {RB_Text_Singleline_Normal, RB_Text_Singleline_Markiert})
            r->setText(QStringLiteral("Ligne simple"));
    }
    GB_Optionen->setTitle(QStringLiteral("Options"));
    CB_NurMarkierte->setText(t("", "Mill only selected elements", "Fraiser uniquement éléments sélect."));
    CB_Bohrungen_Vorschub->setText(t("", "Drillings with min. feed", "Perçages déplac. min."));
    L_Skalierung->setText(t("", "Scale:", "Echelle:"));
    L_Sortiere->setText(t("", "Sort jobs per drag & drop", "Trier travaux par drag & drop"));
    // The constructor took this name from the German label, so it has to be copied again after the
    // label changed.
    LB_Jobs->setAccessibleName(L_Sortiere->text());
    CB_JobListe->setText(t("", "Save joblist as textfile", "Sauvegarder liste des travaux dans fichier texte"));
    CB_GetrennteDateien->setText(t("", "Create separate files for each job", "Créer des fichiers séparés pour chaque travaux"));
    CB_PassbohrungenAlsNullpunkt->setText(
        t("", "Write reference holes in every file (origin)", "Trous de référence dans chaque fichier (origine)"));
    LB_Jobs->setHeaderLabels({QStringLiteral("Pen"), t("", "Job", "Travaux"), t("", "Side", "Face")});
    Button1->setText(t("", "Create...", "Créer..."));
    Button2->setText(t("", "Cancel", "Annuler"));
}

// Brings unit, colours and availability up to date at every showing. The units go first, because
// Options() reads the width texts as the fields display them. The job list is rebuilt too, so an
// order from an earlier showing is lost.
void TUmrissDlg::showEvent(QShowEvent* event)
{
    UpdateUnits();
    UpdateOptions();
    QDialog::showEvent(event);
}

void TUmrissDlg::UpdateUnits()
{
    for (TPlqSpinEdit* e : {SE_Breite, SE_CI_Breite, SE_Passbohrungen_Abstand})
        e->SetMIL(G.UnitMil != 0);
}

void TUmrissDlg::PaintSwatches()
{
    Fill(SH_K1, G.Colors[1], false);
    Fill(SH_K2, G.Colors[3], false);
    // An index of 0 or below, that is no output or no selection, gives the hatched look.
    Fill(SH_Platinenkontur, G.Colors[7], CB_Platinenkontur->currentIndex() <= 0);
}

// Reads the effective settings. For boxes that can be greyed out, such as the two sides or the
// centre punches, a tick counts only while the box is enabled, so a disabled box never asks for
// work. Drill mode and file options are passed on as they are set.
TMillingOptions TUmrissDlg::Options() const
{
    auto* self = const_cast<TUmrissDlg*>(this);
    TMillingOptions o;
    o.MinimalFeed = CB_Bohrungen_Vorschub->isChecked();
    // Everything except the first entry counts as 1, including the index -1 of an empty selection.
    o.Scale = CB_Skalierung->currentIndex() == 0 ? 0 : 1;
    o.JobList = CB_JobListe->isChecked();
    o.SeparateFiles = CB_GetrennteDateien->isChecked();
    // The field holds a float, and 0.30f times 10000 is slightly more than 3000, so the product
    // goes through num::rndClamp before it is stored.
    o.ToolWidth = num::rndClamp(double(self->SE_Breite->GetValue()) * 10000);
    o.CutterWidth = num::rndClamp(double(self->SE_CI_Breite->GetValue()) * 10000);
    // OnePen is the fallback when neither of the other two buttons is checked.
    o.DrillMode = RB_Bohrungen_CI->isChecked()        ? TDrillJobMode::Circles
                  : RB_Bohrungen_Separat->isChecked() ? TDrillJobMode::PerDiameter
                                                      : TDrillJobMode::OnePen;
    for (size_t i = 0; i < 8; ++i)
        o.ReferenceHoles[i] = IM_Passbohrung[i]->Tag == 1;
    o.ReferenceMargin = num::rndClamp(double(self->SE_Passbohrungen_Abstand->GetValue()) * 10000);
    o.MillTop = CB_K1->isEnabled() && CB_K1->isChecked();
    o.MillBottom = CB_K2->isEnabled() && CB_K2->isChecked();
    o.Mirror = {CB_Spiegeln_K1->currentIndex(), CB_Spiegeln_K2->currentIndex()};
    o.CentrePunch = {CB_Koernen_K1->isEnabled() && CB_Koernen_K1->isChecked(),
                     CB_Koernen_K2->isEnabled() && CB_Koernen_K2->isChecked()};
    o.Passes = SE_Anzahl->value();
    o.Overlap = SE_Overlap->value();
    // A visible note means that there is nothing to output, whatever the combo box says.
    // isHidden() is used because it reports the note's own setting; isVisible() would also be
    // false as long as the dialog is not on screen.
    o.DrillSide = !P_KeineBohrungen->isHidden() ? 0 : CB_Bohrungen->currentIndex();
    o.OutlineSide = !P_KeinePlatinenkontur->isHidden() ? 0 : CB_Platinenkontur->currentIndex();
    o.SinglelineNormal = RB_Text_Singleline_Normal->isChecked();
    o.SinglelineSelected = RB_Text_Singleline_Markiert->isChecked();
    o.OnlySelected = CB_NurMarkierte->isEnabled() && CB_NurMarkierte->isChecked();
    o.ReferenceHolesInEveryFile = CB_PassbohrungenAlsNullpunkt->isEnabled() && CB_PassbohrungenAlsNullpunkt->isChecked();
    // The text stays empty when the field has no inner edit control.
    o.ToolWidthText = SE_Breite->Edit() ? self->SE_Breite->Edit()->text() : QString();
    o.CutterWidthText = SE_CI_Breite->Edit() ? self->SE_CI_Breite->Edit()->text() : QString();
    // The width texts are in the displayed unit, so the unit has to travel with them.
    o.WidthsInMil = G.UnitMil != 0;
    return o;
}

// Asks what the board allows under the current ticks, adjusts the controls to the answer and
// rebuilds the job list. Unticking a box in here can call this method again through the toggled
// signal; that ends because each nested call comes from a box that has just been cleared.
void TUmrissDlg::UpdateOptions()
{
    TMillingOptions o = Options();
    // Options() treats a disabled box as off. The bare ticks are used here, so that the answer
    // does not depend on the enabled states this method is about to set.
    o.OnlySelected = CB_NurMarkierte->isChecked();
    o.MillTop = CB_K1->isChecked();
    o.MillBottom = CB_K2->isChecked();
    availability_ = MillingAvailability(o);
    // Kept as a reference on purpose: if a nested call replaces availability_, the remaining lines
    // use the newer answer instead of an outdated copy.
    const TMillingAvailability& a = availability_;
    CB_NurMarkierte->setEnabled(a.OnlySelectedPossible);
    if (!a.OnlySelectedPossible)
        CB_NurMarkierte->setChecked(false);
    PaintSwatches();
    CB_K1->setEnabled(a.Top);
    CB_K2->setEnabled(a.Bottom);
    // Centre punching needs holes, an available side and that side being milled.
    CB_Koernen_K1->setEnabled(a.Holes && a.Top && CB_K1->isChecked());
    CB_Koernen_K2->setEnabled(a.Holes && a.Bottom && CB_K2->isChecked());
    // What cannot be chosen must not stay ticked. Such a box remains off when it becomes available
    // again, until the user ticks it.
    for (QCheckBox* b : {CB_K1, CB_K2, CB_Koernen_K1, CB_Koernen_K2})
        if (!b->isEnabled())
            b->setChecked(false);
    L_Normal->setEnabled(a.NormalTexts);
    RB_Text_Outline_Normal->setEnabled(a.NormalTexts);
    RB_Text_Singleline_Normal->setEnabled(a.NormalTexts);
    L_Markiert->setEnabled(a.SelectedTexts);
    RB_Text_Outline_Markiert->setEnabled(a.SelectedTexts);
    RB_Text_Singleline_Markiert->setEnabled(a.SelectedTexts);
    // The notes have to be set before the list is built, since both Options() and BuildJobList()
    // take their state as the sign that holes or an outline exist.
    P_KeineBohrungen->setVisible(!a.Holes);
    P_KeinePlatinenkontur->setVisible(!a.Outline);
    BuildJobList();
}

// Replaces the whole list from the current settings and the availability determined last. Any
// dragged order and the selection are dropped.
void TUmrissDlg::BuildJobList()
{
    const TMillingOptions o = Options();
    // Works on a copy, so that the adjustments below do not alter the stored answer.
    TMillingAvailability a = availability_;
    // The notes hide what the board lacks.
    a.Holes = a.Holes && P_KeineBohrungen->isHidden();
    a.Outline = a.Outline && P_KeinePlatinenkontur->isHidden();
    LB_Jobs->clear();
    // The qualifier is needed, because the method of the same name hides the free function that
    // produces the entries.
    for (const QString& entry : plq::BuildJobList(o, a, G.Language)) {
        // An entry consists of parts separated by semicolons. Counting from 0, part 1 is shown as
        // the job and part 2 as the side; the pen column comes from JobNumber().
        auto* item = new QTreeWidgetItem(LB_Jobs, {QString::number(JobNumber(entry)), entry.section(u';', 1, 1),
                                                   entry.section(u';', 2, 2)});
        // The complete entry is kept with its row, so that Jobs() can return it unchanged instead
        // of piecing it together from the columns.
        item->setData(0, Qt::UserRole, entry);
    }
    // With no jobs there is nothing to create, so the dialog cannot be confirmed with this button.
    Button1->setEnabled(LB_Jobs->topLevelItemCount() > 0);
    UpdateZeroPointOption();
}

// Repeating the reference holes makes sense only with separate files and at least one hole. Just
// the enabled state changes: the tick is kept and counts again once both conditions hold, since
// Options() checks the two together.
void TUmrissDlg::UpdateZeroPointOption()
{
    int count = 0;
    for (const TPassImage* m : IM_Passbohrung)
        count += m->Tag;
    CB_PassbohrungenAlsNullpunkt->setEnabled(CB_GetrennteDateien->isChecked() && count > 0);
}

// Returns the full entries from top to bottom, so the result reflects any reordering by the user.
QStringList TUmrissDlg::Jobs() const
{
    QStringList jobs;
    for (int i = 0; i < LB_Jobs->topLevelItemCount(); ++i)
        jobs << LB_Jobs->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return jobs;
}

// Moves one entry so that it ends up at position to. With A, B, C, moving 0 to 2 gives B, C, A,
// and moving 2 to 0 gives C, A, B. Positions outside the list, or two equal ones, change nothing.
void TUmrissDlg::MoveJob(int from, int to)
{
    const int n = LB_Jobs->topLevelItemCount();
    if (from < 0 || to < 0 || from >= n || to >= n || from == to)
        return;
    // Taking the item out passes its ownership to the caller, so it must be inserted again. The
    // list is one shorter at that moment, and to is still a valid place to insert, at worst the
    // end.
    QTreeWidgetItem* item = LB_Jobs->takeTopLevelItem(from);
    LB_Jobs->insertTopLevelItem(to, item);
    LB_Jobs->setCurrentItem(item);
}

// Implements the sorting by mouse. A press is only noted and then handled as usual, so that
// clicking still selects a row; moves with the left button held are consumed, so the tree does not
// act on them itself.
bool TUmrissDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LB_Jobs->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            dragFrom_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove &&
                   (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
            // Dragging over another entry puts the dragged one in its place.
            const QPoint here = static_cast<QMouseEvent*>(event)->position().toPoint();
            QTreeWidgetItem* a = LB_Jobs->itemAt(dragFrom_);
            QTreeWidgetItem* b = LB_Jobs->itemAt(here);
            // Over empty space one of the two is null and nothing moves; the starting point then
            // stays as it was.
            if (a && b && a != b) {
                MoveJob(LB_Jobs->indexOfTopLevelItem(a), LB_Jobs->indexOfTopLevelItem(b));
                // The dragged entry now lies under the mouse, so the drag continues from here.
                // Dragging from row 0 over row 1 to row 2 thus carries the same entry along; with
                // the old point, the next move would pick up the entry that slid into row 0.
                dragFrom_ = here;
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Hands over the effective options, so a tick on a disabled box is passed as off. None of the
// handlers connected above calls this, so saving is left to the dialog's user.
void TUmrissDlg::SaveSettings(pf::IniFile& ini) const { WriteMillingSettings(ini, Options()); }

}  // namespace plq
