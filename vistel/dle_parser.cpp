/*
 * Separates graphics commands from the received bytes, decodes them and runs them on the graphics
 * layer. feed collects from DLE to CR in buf_, decode turns the text into a letter and up to six
 * numbers, and execute calls the matching GraphicsLayer method or sends a reply. A command ends in
 * pass or fail, which log it, empty the buffer and leave command mode; fail also hands the
 * collected bytes on. The state lives across calls of feed, so bytes must arrive in order.
 */
#include "vistel/dle_parser.h"

#include "vistel/terminal.h"

#include <cmath>
#include <cstring>

namespace vistel {

namespace {

constexpr uint8_t kDle = 16;
constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;

// A number as the device writes it: sign, digits, an optional "." fraction
// and exponent; always "." whatever the user's locale says.
bool parseNumber(const QByteArray& text, int32_t& value)
{
    const int n = int(text.size());
    int i = 0;
    auto sign = [&] {
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
    };
    // Steps over a run of digits; returns its length.
    auto digitRun = [&] {
        const int from = i;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    sign();
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers but "."
    // alone is not.
    int digits = digitRun();
    if (i < n && text[i] == '.') {
        ++i;
        digits += digitRun();
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        sign();
        if (digitRun() == 0)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    const double d = text.toDouble(&ok);  // QByteArray always reads "."
    if (!ok || !std::isfinite(d))
        return false;
    // The fraction is cut off before the range check, so 2147483647.9 gives 2147483647 and -3.7
    // gives -3.
    const double t = std::trunc(d);
    if (t < -2147483648.0 || t > 2147483647.0)
        return false;
    value = int32_t(t);
    return true;
}

struct Word {
    const char* name;
    char letter;
};

constexpr Word kWords[] = {
    {"CLEAR", 'C'}, {"INK", 'I'}, {"LINE", 'L'}, {"PLOT", 'P'}, {"ARC", 'A'},
    {"FILL", 'F'},  {"MOVETO", 'M'}, {"DRAWTO", 'D'}, {"SCROLL", 'S'},
};

// Count of numbers a command letter needs; -1 marks an unknown letter, which decode rejects.
int numbersFor(char letter)
{
    switch (letter) {
    case 'A':
    case 'S': return 6;
    case 'C':
    case 'I':
    case 'L': return 4;
    case 'D':
    case 'F':
    case 'M':
    case 'P': return 2;
    case '?': return 0;
    default: return -1;
    }
}

}  // namespace

bool DleParser::decode(const QByteArray& command, Command& out)
{
    // Separators become single TABs, none at either end.
    QByteArray t;
    t.reserve(command.size());
    for (char c : command) {
        // DLE and CR count as separators too, so they vanish from the ends here. The cast keeps
        // bytes above 127 from looking negative and being taken for separators.
        const bool sep = uint8_t(c) <= 32 || c == ',' || c == ';';
        if (sep) {
            if (!t.isEmpty() && !t.endsWith('\t'))
                t.append('\t');
        } else {
            t.append(c);
        }
    }
    if (t.endsWith('\t'))
        t.chop(1);
    if (t.isEmpty())
        return false;

    QByteArray word, rest;
    const qsizetype tab = t.indexOf('\t');
    if (tab < 0) {
        word = t;
    } else {
        // A sign may follow the word directly: "MOVETO-5 10" splits at the minus into MOVETO and
        // the numbers -5 and 10.
        qsizetype end = tab;
        for (qsizetype i = 0; i < tab; ++i)
            if (t[i] == '-' || t[i] == '+') {
                end = i;
                break;
            }
        word = t.left(end).toUpper();
        rest = t.mid(end == tab ? end + 1 : end);
    }
    // A single character is taken as the letter itself. An empty word, as in "-5 3", leaves 0,
    // which numbersFor does not know.
    char letter = 0;
    if (word.size() == 1) {
        letter = word[0];
    } else if (word.size() > 1) {
        for (const Word& w : kWords)
            if (word == w.name)
                letter = w.letter;
        if (!letter)
            return false;
    }
    const int count = numbersFor(letter);
    if (count < 0)
        return false;
    out.letter = letter;
    out.count = count;
    qsizetype pos = 0;
    for (int i = 0; i < count; ++i) {
        // After the last number in the text, pos is one past its end. Numbers beyond count are not
        // read, so extra ones do not reject the command.
        if (pos > rest.size())
            return false;  // a missing number
        qsizetype next = rest.indexOf('\t', pos);
        if (next < 0)
            next = rest.size();
        if (!parseNumber(rest.mid(pos, next - pos), out.p[i]))
            return false;
        pos = next + 1;
    }
    return true;
}

void DleParser::feed(uint8_t ch, ByteRun& out)
{
    if (swallowLf_) {
        // Only the line feed right after a command's CR is dropped.
        swallowLf_ = false;
        if (ch == kLf)
            return;
    }
    if (ch == kDle)
        inDle_ = true;
    if (!inDle_) {
        out.push(ch);
        return;
    }
    buf_[len_++] = ch;
    // Fails at byte 251, even if that is the CR, which keeps len_ within the 256 bytes of buf_ and
    // of a ByteRun.
    if (len_ > MaxLength) {
        fail(out);
        return;
    }
    if (ch != kCr)
        return;
    Command c;
    if (!decode(QByteArray(reinterpret_cast<const char*>(buf_), len_), c)) {
        fail(out);
        return;
    }
    execute(c);
    pass();
}

void DleParser::execute(const Command& c)
{
    GraphicsLayer& g = term_.gfx();
    const int32_t* p = c.p;
    switch (c.letter) {
    case 'C': g.clear(p[0], p[1], p[2], p[3]); break;
    case 'I': g.setPen(p[0], p[1], p[2], p[3]); break;
    case 'L':
        g.moveTo(p[0], p[1]);
        g.line(p[0], p[1], p[2], p[3]);
        break;
    case 'P': g.plot(p[0], p[1]); break;
    case 'A': g.arc(p[0], p[1], p[2], p[3], p[4], p[5]); break;
    case 'F': g.fill(p[0], p[1]); break;
    case 'M': g.moveTo(p[0], p[1]); break;
    case 'D': g.drawTo(p[0], p[1]); break;
    case 'S': g.scroll(p[0], p[1], p[2], p[3], p[4], p[5]); break;
    case '?':
        term_.reply(QByteArray::number(g.width()) + ", " + QByteArray::number(g.height()) + '\r');
        break;
    default: break;
    }
}

void DleParser::pass()
{
    // buf_ + 1 and len_ - 2 leave out the DLE and the CR.
    term_.commandLog().add(CommandLog::Tag::DlePass, reinterpret_cast<const char*>(buf_ + 1), len_ - 2);
    term_.gfx().visible = true;
    len_ = 0;
    inDle_ = false;
    swallowLf_ = true;
    term_.commandDone();
}

void DleParser::fail(ByteRun& out)
{
    // The log shows the command without DLE and without its last byte.
    term_.commandLog().add(CommandLog::Tag::DleFail, reinterpret_cast<const char*>(buf_ + 1), std::max(0, len_ - 2));
    out.append(buf_, len_);
    len_ = 0;
    inDle_ = false;
    term_.commandDone();
}

}  // namespace vistel
