// Placeholder expansion in texts (<DATE>, <PAGENO>, <PARENT_ID>, user
// variables ...) over the document's pages.
#include "wirla/elements/placeholders.h"

#include "wirla/elements/bauteil.h"
#include "wirla/elements/numbering.h"
#include "wirla/elements/text_rect.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

namespace wirla {

namespace {

// The limit applies after expansion: a short text whose placeholders grow past 255 characters is
// cut on show, while its Text keeps everything.
constexpr int kMaxDisplay = 255;

// Matching ignores case, so "<date>" works like "<DATE>". One call does not look again at the
// value it inserted, but the calls after it do.
void replaceAll(QString& s, const QString& placeholder, const QString& value)
{
    s.replace(placeholder, value, Qt::CaseInsensitive);
}

// Takes a zero-based child index. 0 gives "a" and 25 gives "z"; from 26 on, a capital counts the
// rounds: 26 gives "Aa", 27 "Ab" and 52 "Ba".
QString childChar(int d)
{
    if (d < 26)
        return QString(QChar(97 + d));
    return QString(QChar(64 + d / 26)) + QChar(97 + d % 26);
}

// Component labels are not visited, not even with intoBodies; RefreshPlaceholderTexts refits them
// itself.
void forEachText(const TElementList& list, bool intoBodies, const std::function<void(TText&)>& f)
{
    for (const auto& e : list) {
        if (e->Kind == kText || e->Kind == kKontakt)
            f(static_cast<TText&>(*e));
        else if (e->Kind == kGruppe)
            forEachText(static_cast<TGruppe&>(*e).Children, intoBodies, f);
        else if (e->Kind == kBauteil && intoBodies)
            forEachText(static_cast<TBauteil&>(*e).Body->Children, intoBodies, f);
    }
}

}  // namespace

QString PlaceholderTime()
{
    // The long format of the platform names the time zone; the time the
    // text shows is the clock's only.
    QString f = QLocale::system().timeFormat(QLocale::LongFormat);
    // A format such as "HH:mm:ss t" becomes "HH:mm:ss " here, and trimmed() below drops the blank
    // left at the end.
    f.remove(u't');
    return QLocale::system().toString(QTime::currentTime(), f.trimmed());
}

QString PlaceholderDate() { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); }

// Compares addresses only and never reads through e.
bool ListHoldsElement(const TElementList& list, const TElement* e)
{
    for (const auto& x : list) {
        if (x.get() == e)
            return true;
        switch (x->Kind) {
        case kBauteil: {
            const auto& b = static_cast<const TBauteil&>(*x);
            if (b.DesignatorLabel.get() == e || b.ValueLabel.get() == e || ListHoldsElement(b.Body->Children, e))
                return true;
            break;
        }
        case kTextRect:
            for (const auto& t : static_cast<const TTextRect&>(*x).LineTexts)
                if (t.get() == e)
                    return true;
            break;
        case kGruppe:
            if (ListHoldsElement(static_cast<const TGruppe&>(*x).Children, e))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

int PageOfElement(const std::vector<const TElementList*>& pages, const TElement* e)
{
    // The signed index lets the loop run down past 0. With no pages it starts at -1 and the body
    // is skipped. A null page list is passed over and keeps its index.
    for (int i = int(pages.size()) - 1; i >= 0; --i)
        if (pages[size_t(i)] && ListHoldsElement(*pages[size_t(i)], e))
            return i;
    return -1;
}

// The replacements work on one string in a fixed order, so a value inserted early is still open to
// the later ones: a user variable that stands for "<PAGENO>" ends as the page number, but one that
// stands for "<DATE>" stays, because the date step has already run.
QString ExpandPlaceholders(const QString& text, int page, const TText& t, const TPlaceholderData& d)
{
    QString s = text;
    replaceAll(s, QStringLiteral("<TIME>"), d.Time);
    replaceAll(s, QStringLiteral("<DATE>"), d.Date);
    const QFileInfo fi(d.FileName);
    replaceAll(s, QStringLiteral("<FILENAME>"), d.FileName.isEmpty() ? QString() : fi.fileName());
    // The slash is added by hand, so without the test an unsaved document would show at least a
    // lone "/". For "/docs/plan.x" the name is "plan.x" and the path "/docs/".
    replaceAll(s, QStringLiteral("<FILEPATH>"), d.FileName.isEmpty() ? QString() : fi.path() + u'/');
    replaceAll(s, QStringLiteral("<VERSION>"), QStringLiteral("Wirla 7.0"));
    if (d.ReplaceUserVars)
        s = d.ReplaceUserVars(s);
    replaceAll(s, QStringLiteral("<PAGECOUNT>"), QString::number(d.Pages.size()));
    // On no page the page number and name stay as typed, while the page count above is filled in
    // regardless.
    if (page >= 0) {
        replaceAll(s, QStringLiteral("<PAGENO>"), QString::number(page + 1));
        // A name list shorter than the page index gives an empty name instead of reading past its
        // end.
        const QString name = d.SymbolEditor                    ? d.PlaceholderPageName
                             : size_t(page) < d.PageNames.size() ? d.PageNames[size_t(page)]
                                                                 : QString();
        replaceAll(s, QStringLiteral("<PAGENAME>"), name);
        // On the second page (index 1) a label "R5" shows as "2R5".
        if (d.CompPageNumbers && t.IsDesignatorLabel && !t.ParentComponent)
            s.prepend(QString::number(page + 1));
    }
    if (const TBauteil* p = t.ParentComponent) {
        // Takes the parent's DisplayText, not its Text, so the parent's labels must be expanded
        // before this text, and a page number put before the identifier shows here too.
        replaceAll(s, QStringLiteral("<PARENT_ID>"), p->DesignatorLabel->DisplayText);
        replaceAll(s, QStringLiteral("<PARENT_VALUE>"), p->ValueLabel->DisplayText);
        // A text that names a parent whose child list does not hold it (yet)
        // has no place among the children: its child placeholders stay.
        const int index = TBauteil::ChildIndexOf(*p, &t);
        if (index >= 0) {
            replaceAll(s, QStringLiteral("<CHILDNO>"), QString::number(index + 1));
            replaceAll(s, QStringLiteral("<CHILDCHAR>"), childChar(index));
        }
    }
    return s;
}

// Identifier labels go through the expansion even without placeholders when CompPageNumbers is
// set, because ExpandPlaceholders also adds the page prefix.
void ExpandText(TText& t, const TPlaceholderData& d)
{
    QString s = t.Text;
    if (t.HasPlaceholders() || (d.CompPageNumbers && t.IsDesignatorLabel)) {
        int page = d.KnownPage >= -1 ? d.KnownPage : PageOfElement(d.Pages, &t);
        if (d.Context == 0) {
            // In context 0 a text on no page is left wholly unexpanded, its date and time
            // included.
            if (page >= 0)
                s = ExpandPlaceholders(s, page, t, d);
        } else if (d.Context == 1) {
            // If CurrentPage is -1 as well, the expansion still runs and only the placeholders
            // that need a page stay.
            if (page < 0)
                page = d.CurrentPage;
            s = ExpandPlaceholders(s, page, t, d);
        }
    }
    t.DisplayText = s.left(kMaxDisplay);
}

// Each text gets its own copy of the handler, so whatever the handler refers to must outlive the
// elements.
void WireTexts(TElementList& list, const std::function<void(TElement*)>& handler)
{
    for (const auto& e : list) {
        if (e->Kind == kText || e->Kind == kKontakt)
            e->OnTextChanged = handler;
        switch (e->Kind) {
        case kBauteil: {
            auto& b = static_cast<TBauteil&>(*e);
            b.DesignatorLabel->OnTextChanged = handler;
            b.ValueLabel->OnTextChanged = handler;
            WireTexts(b.Body->Children, handler);
            break;
        }
        case kGruppe: WireTexts(static_cast<TGruppe&>(*e).Children, handler); break;
        case kTextRect:
            for (const auto& t : static_cast<TTextRect&>(*e).LineTexts)
                t->OnTextChanged = handler;
            break;
        default: break;
        }
    }
}

void RefreshPlaceholderTexts(const std::vector<TElementList*>& pages, bool allIdentifiers)
{
    for (TElementList* list : pages) {
        if (!list)
            continue;
        // Labels come before the other texts of the page, since "<PARENT_ID>" and "<PARENT_VALUE>"
        // read what the labels display.
        for (TBauteil* b : CollectComponents(*list)) {
            if (allIdentifiers || b->DesignatorLabel->HasPlaceholders())
                b->DesignatorLabel->Refit();
            if (b->ValueLabel->HasPlaceholders())
                b->ValueLabel->Refit();
        }
        forEachText(*list, true, [](TText& t) {
            if (t.HasPlaceholders())
                t.Refit();
        });
    }
}

}  // namespace wirla
