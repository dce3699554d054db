/*
 * Recognises four editing shortcuts and reports them as handled even when they change nothing, as
 * with a paste into a read-only field, so that the caller doesn't process the key again.
 */
#include "controls/ui/TastiModifica.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

bool TastoModificaStandard(QLineEdit *casella,
                           const QKeyEvent *e,
                           const std::function<void(int codice)> &digita,
                           const std::function<void()> &cancella)
{
    if (!casella)
        return false;
    if (e->matches(QKeySequence::SelectAll)) {
        casella->selectAll();
        return true;
    }
    if (e->matches(QKeySequence::Copy)) {
        // Text hidden by the echo mode, such as a password, stays out of the clipboard.
        if (casella->hasSelectedText() && casella->echoMode() == QLineEdit::Normal)
            QGuiApplication::clipboard()->setText(casella->selectedText());
        return true;
    }
    if (e->matches(QKeySequence::Cut)) {
        if (casella->hasSelectedText() && !casella->isReadOnly()) {
            // Copied first, because cancella removes the selection.
            QGuiApplication::clipboard()->setText(casella->selectedText());
            cancella();
        }
        return true;
    }
    if (e->matches(QKeySequence::Paste)) {
        if (casella->isReadOnly())
            return true;
        QString testo = QGuiApplication::clipboard()->text().trimmed();
        // A number copied with thousands points: the points are no decimal separator here.
        if (testo.contains(QLatin1Char(',')))
            testo.remove(QLatin1Char('.'));
        // "1.234,56" arrives here as 1234,56; "1.234" has no comma and keeps its point.
        for (const QChar c : testo)
            if (!c.isSpace())
                digita(c.unicode());
        return true;
    }
    return false;
}
