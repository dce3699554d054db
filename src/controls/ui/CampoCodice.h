#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

// A code field of another archive, declared the same way by every window: what F3 opens, how
// the code is written, what it stands for, its lookup and what the user is told when the archive
// lacks it. The window's base (the data-window base, the print base) gives it its keys and its
// check on leaving; the archives' own fields are in lookup/ui/CampiCodice.
struct CampoCodice
{
    // Opens the lookup on the field and calls `fatto` once its answer is in the field.
    using Ricerca = std::function<void(QLineEdit *campo, std::function<void()> fatto)>;

    // F3: the archive's master window linked to the field (its focus and key fields named as in
    // that window, `proprieta` set on it), or `comando`, or `f3`; none of them: F3 does nothing.
    QString finestra, campoFocus, campoChiave, comando;
    QVariantMap proprieta;
    std::function<void()> f3;
    // Numeric codes: the field takes digits only, and other text opens the lookup.
    bool cifre = false;
    // The code as the archive writes it ("7" -> "007"); unset: the trimmed text.
    std::function<QString(const QString &)> formatta;
    // What a code stands for, nullopt when the archive has no such code; unset: never refused.
    std::function<std::optional<QString>(const QString &)> descrivi;
    // The box that shows the description.
    QLineEdit *descrizione = nullptr;
    // Said when the archive lacks the code; no message lets the code stay (or go, when
    // `svuotaIgnoto`). The title is the window's caption with `suffissoTitolo`, or `titolo`.
    QString messaggio, suffissoTitolo, titolo;
    Ricerca cerca;
    // An emptied code: what else goes with it.
    std::function<void()> svuota;
    bool svuotaIgnoto = false;
    // A caption whose click opens the lookup, as F4 does.
    QWidget *etichetta = nullptr;

    // The same field with the window's own message (and title suffix).
    CampoCodice avviso(const QString &testo, const QString &suffisso = {}) const
    {
        CampoCodice c = *this;
        c.messaggio = testo;
        c.suffissoTitolo = suffisso;
        return c;
    }
    // The same field whose message has a title of its own.
    CampoCodice conTitolo(const QString &t) const
    {
        CampoCodice c = *this;
        c.titolo = t;
        return c;
    }
};
