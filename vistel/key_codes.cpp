/*
 * Translates Qt key codes and mouse cells into the bytes sent to the device. The functions keep no
 * state and only look up or calculate their result. An empty array, or -1 from controlKeyByte(),
 * means that there is nothing to send for this input.
 */
#include "vistel/key_codes.h"

namespace vistel {

QByteArray editingKeyBytes(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp: return "\x1b[5~";
    case Qt::Key_PageDown: return "\x1b[6~";
    case Qt::Key_End: return "\x1b[4~";
    case Qt::Key_Home: return "\x1b[1~";
    case Qt::Key_Left: return "\x1b[D";
    case Qt::Key_Up: return "\x1b[A";
    case Qt::Key_Right: return "\x1b[C";
    case Qt::Key_Down: return "\x1b[B";
    case Qt::Key_Insert: return "\x1b[2~";
    case Qt::Key_Delete: return "\x7f";
    default: return QByteArray();
    }
}

QByteArray functionKeyBytes(int qtKey, bool shift)
{
    struct Row {
        int key;
        const char* plain;
        const char* shifted;
    };
    static constexpr Row kRows[] = {
        {Qt::Key_F1, "11", nullptr}, {Qt::Key_F2, "12", nullptr}, {Qt::Key_F3, "13", "25"},  {Qt::Key_F4, "14", "26"},
        {Qt::Key_F5, "15", "28"},    {Qt::Key_F6, "17", "29"},    {Qt::Key_F7, "18", "31"},  {Qt::Key_F8, "19", "32"},
        {Qt::Key_F9, "20", "33"},    {Qt::Key_F10, "21", "34"},   {Qt::Key_F11, "23", nullptr}, {Qt::Key_F12, "24", nullptr},
    };
    for (const Row& r : kRows)
        if (r.key == qtKey) {
            // A null code means that the combination sends nothing, not that it falls back to the
            // other column: F5 gives ESC [ 15 ~, with Shift ESC [ 28 ~, but F1 with Shift gives an
            // empty array.
            const char* code = shift ? r.shifted : r.plain;
            return code ? QByteArray("\x1b[") + code + '~' : QByteArray();
        }
    return QByteArray();
}

QByteArray mouseReportBytes(int encoding, int col, int row)
{
    // This also keeps the sums of encoding 0 within one byte: column 80 gives 112 and row 36 gives
    // 68.
    if (col < 1 || col > 80 || row < 1 || row > 36)
        return QByteArray();
    switch (encoding) {
    case 0: return QByteArray("\x1b[M ") + char(32 + col) + char(32 + row);
    case 1: return "\x1b[<0;" + QByteArray::number(col) + ';' + QByteArray::number(row) + 'M';
    case 2: return "\x1b[32;" + QByteArray::number(col) + ';' + QByteArray::number(row) + 'M';
    default: return QByteArray();
    }
}

int controlKeyByte(int qtKey, Qt::KeyboardModifiers modifiers)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    // Qt numbers the letter keys in sequence, so Ctrl with C gives 3 and with Z 26.
    if ((modifiers & Qt::ControlModifier) && qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey - Qt::Key_A + 1;
    return -1;
}

}  // namespace vistel
