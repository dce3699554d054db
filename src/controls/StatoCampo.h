#pragma once

#include <QString>

// What the key-by-key entry reads and writes of a field: its text, caret (0-based: caret p
// stands after the p-th character), selection length and length limit. The widgets copy
// their state in, let the engine work, and copy it back.
struct StatoCampo
{
    QString testo;
    int selStart = 0;
    int selLength = 0;
    int maxLength = 0;

    // The caret is set as a text box sets it: within 0 and the length, selection cleared.
    void caret(int p)
    {
        selStart = qBound(0, p, int(testo.size()));
        selLength = 0;
    }
};

// Key codes as the window events carry them.
namespace CodiceTasto {
constexpr int Backspace = 8;
constexpr int Invio = 13;
constexpr int Esc = 27;
constexpr int Meno = 45;
constexpr int Virgola = 44;
constexpr int Punto = 46;
constexpr int CancKeyDown = 46; // the Delete key, as a key-down code
constexpr int Canc = 257;       // the Delete key inside the key-press procedures (no keyboard gives it)
constexpr int F3 = 114;
constexpr int F4 = 115;
} // namespace CodiceTasto
