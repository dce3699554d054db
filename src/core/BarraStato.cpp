/*
 * Passes status-band texts and the hourglass on to the avvisi() object, sets Italian conventions
 * as the process's default locale, and computes where a new child window goes and how large it is.
 * The placement functions are plain arithmetic on twips: a position such as PosizioneNuovaFiglia
 * returns is what DimensioneFiglia subtracts from the main area. Nothing is remembered here
 * between calls apart from Qt's default locale.
 */
#include "core/BarraStato.h"

#include "core/Avvisi.h"

#include <QLocale>

QString TestoBarraStato(const QString &testo, int occupato)
{
    // The empty text wins over the busy flag: with occupato at -1 it still gives "Pronto".
    if (testo.isEmpty())
        return QStringLiteral("Pronto");
    if (occupato == -1)
        return testo + QStringLiteral(", attendere...");
    return testo;
}

void MessaggioBarraStato(const QString &testo, int occupato)
{
    avvisi().barraStato(TestoBarraStato(testo, occupato));
}

void CursoreAttesa()
{
    avvisi().cursoreAttesa(true);
}

void CursoreNormale()
{
    avvisi().cursoreAttesa(false);
}

void ImpostaSeparatoriInternazionali()
{
    // Italian number conventions for Qt's own widgets of this process; dates and times go
    // through our helpers (dd/MM/yyyy, H.mm.ss).
    QLocale it(QLocale::Italian, QLocale::Italy);
    it.setNumberOptions(QLocale::DefaultNumberOptions);
    // setDefault takes a copy, so the options must be set before it.
    QLocale::setDefault(it);
}

QString LeggiValoreLocale(ElementoLocale elemento)
{
    switch (elemento) {
    case ElementoLocale::SeparatoreDecimali:
    case ElementoLocale::SeparatoreDecimaliValuta:
        return QStringLiteral(",");
    case ElementoLocale::SeparatoreMigliaia:
    case ElementoLocale::SeparatoreMigliaiaValuta:
    case ElementoLocale::SeparatoreOre:
        return QStringLiteral(".");
    case ElementoLocale::FormatoOra:
        return QStringLiteral("H.mm.ss");
    case ElementoLocale::SeparatoreData:
        return QStringLiteral("/");
    case ElementoLocale::FormatoDataBreve:
        return QStringLiteral("dd/MM/yyyy");
    }
    return {};
}

QPoint PosizioneNuovaFiglia(const QList<QPoint> &figlie)
{
    using namespace PosizioneFigliaTwips;
    int sinistra = 0;
    int alto = 0;
    // The largest x and the largest y are sought separately and may come from different children:
    // (50,650) and (350,100) give (350,650), so the new child goes to (650,950).
    for (const QPoint &p : figlie) {
        sinistra = qMax(sinistra, p.x());
        alto = qMax(alto, p.y());
    }
    if (sinistra == 0 && alto == 0)
        return {Primo, Primo};
    return {sinistra + Passo, alto + Passo};
}

QSize DimensioneFiglia(const QPoint &posizione, const QSize &principale)
{
    using namespace PosizioneFigliaTwips;
    // With a main area of 9000 by 8000 and a child at (350,350), the height is 8000-350-1650=6000
    // and the width 9000-350-350=8300. From a main width of 9870 on, the child's width is fixed
    // and its x no longer counts.
    const int altezza = principale.height() - posizione.y() - MargineAltezza;
    const int larghezza = principale.width() < LarghezzaPrincipaleLimite
                              ? principale.width() - posizione.x() - MargineLarghezza
                              : LarghezzaFissa;
    return {larghezza, altezza};
}

int LarghezzaAdattata(int larghezza, const QList<int> &larghezzeContenuto)
{
    for (const int c : larghezzeContenuto)
        if (c < larghezza)
            larghezza = c + PosizioneFigliaTwips::AggiuntaLarghezzaContenuto;
    return larghezza;
}

int AltezzaAdattata(int altezza, const QList<int> &altezzeContenuto, int altezzaPrimoStrumento)
{
    for (const int c : altezzeContenuto) {
        // The margin and the tool count before the comparison, so the height can shrink but not
        // grow: from 6000 with a tool of 400, a content of 4000 gives 5100, while one of 5500
        // would need 6600 and changes nothing.
        const int nuova = c + PosizioneFigliaTwips::AggiuntaAltezzaContenuto + altezzaPrimoStrumento;
        if (c < altezza && nuova < altezza)
            altezza = nuova;
    }
    return altezza;
}
